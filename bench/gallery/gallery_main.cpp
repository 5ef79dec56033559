// bench_gallery: the nine skeleton kinds as the settled battle camera sees them, so a look change can
// be judged by whether each kind is still named at a glance.
//
//   bench_gallery OUTDIR [--distance METRES]
//
// Writes OUTDIR/lineup.png (1920x1080: the nine side by side, in kind order, at the distance, default
// 25 m) and OUTDIR/KIND.png for each kind (1080x1920 portrait, alone in the middle of the field).
// Needs OpenGL: a display, EGL, or xvfb-run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/log.hpp"
#include "engine/app/scene_manager.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/sdl_window.hpp"
#include "engine/render/render_components.hpp"
#include "game/core/battle_manager.hpp"
#include "game/enemies/skeleton_names.hpp"
#include "game/enemies/spawn_manager.hpp"
#include "game/game.hpp"
#include "game/menu/start_app.hpp"
#include "game/scenes/battlefield_layout.hpp"
#include "packages/ai/ai_agent.hpp"

namespace {

struct Gallery {
    engine::ScriptedInputSource input;
    std::unique_ptr<engine::OffscreenGl> gl;
    std::unique_ptr<engine::World> world;
    std::vector<engine::GameObject*> placed;

    bool open(int width, int height) {
        std::string why;
        gl = engine::openOffscreenGl(&why);
        if (!gl) {
            std::fprintf(stderr, "bench_gallery: no OpenGL for drawing (%s); run under xvfb-run\n", why.c_str());
            return false;
        }
        gl->renderer().setDrawEveryFrame(false);
        world = std::make_unique<engine::World>();
        world->input().setSource(&input);
        world->setRenderBackend(&gl->renderer());
        resize(width, height);
        game::registerGame(*world);
        world->scenes().loadSceneNow(game::kBattleSceneIndex);
        world->tick(1.0f / 60.0f);
        // The battle view, with nothing of the menu in it.
        for (const char* name : {"King(Clone)", "MenuCanvas"})
            if (engine::GameObject* o = world->find(name)) o->setActive(false);
        return true;
    }
    void resize(int width, int height) {
        input.state.screenWidth = width;
        input.state.screenHeight = height;
        input.state.orientation =
            width > height ? engine::DeviceOrientation::LandscapeLeft : engine::DeviceOrientation::Portrait;
    }
    void battleView(bool landscape) {
        game::BattleManager* battle = game::BattleManager::Instance;
        engine::GameObject* rig = battle ? battle->CameraHolder.get() : nullptr;
        if (!rig) return;
        rig->transform().setPosition(game::layout::kBattleCameraPlace);
        rig->transform().setEulerAngles(game::layout::kCameraStartEuler);
        if (engine::Camera* cam = engine::Camera::main())
            cam->fieldOfView = landscape ? battle->landscapeFOVValue : battle->portraitFOVValue;
    }
    // One standing skeleton of `kind`, facing the camera, its feet `distance` in front of the player.
    void place(game::SkeletonNames kind, float x, float distance) {
        game::SpawnManager* spawner = game::BattleManager::Instance->gameObject().getComponent<game::SpawnManager>();
        for (const game::SkeletonType& t : spawner->Skeletons) {
            if (t.skeletonName != kind || t.skeletonWays.empty() || t.skeletonWays[0].Skeleton.empty()) continue;
            const engine::Vec3 at = game::layout::kPlayerPosition + engine::Vec3{x, 0, -distance};
            engine::GameObject* o = world->instantiate(*t.skeletonWays[0].Skeleton.front(), at, engine::Quat::euler(0, 0, 0));
            std::vector<ai::AIAgent*> agents;
            o->getComponentsInChildren(agents);
            for (ai::AIAgent* a : agents) a->setEnabled(false);  // stands for its picture
            placed.push_back(o);
            return;
        }
    }
    void clear() {
        for (engine::GameObject* o : placed) world->destroy(o);
        placed.clear();
        world->tick(1.0f / 60.0f);
    }
    bool shoot(const std::filesystem::path& file) {
        for (int i = 0; i < 3; ++i) world->tick(1.0f / 60.0f);
        // A first start asks for the controller over the field; the pictures are of the field alone.
        if (engine::GameObject* panel = world->find("ChooseControllerPanel(Clone)")) panel->setActive(false);
        gl->renderer().render(*world);
        if (!gl->renderer().screenshot(file.string())) {
            std::fprintf(stderr, "bench_gallery: %s could not be written\n", file.string().c_str());
            return false;
        }
        std::printf("%s\n", file.string().c_str());
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: bench_gallery OUTDIR [--distance METRES]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    float distance = 25;
    for (int i = 2; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--distance") distance = static_cast<float>(std::atof(argv[i + 1]));
    std::filesystem::create_directories(out);
    engine::log::setEcho(false);

    Gallery g;
    if (!g.open(1920, 1080)) return 1;
    const int kinds = 9;
    // Landscape: the nine across the field, two metres apart.
    g.battleView(true);
    for (int k = 0; k < kinds; ++k)
        // The camera looks down -Z: its right is world -X, so the kinds run left to right in kind order.
        g.place(static_cast<game::SkeletonNames>(k), -2.0f * (static_cast<float>(k) - 4.0f), distance);
    bool ok = g.shoot(out / "lineup.png");
    g.clear();
    // Portrait: each alone.
    g.resize(1080, 1920);
    g.battleView(false);
    for (int k = 0; k < kinds; ++k) {
        const auto kind = static_cast<game::SkeletonNames>(k);
        g.place(kind, 0, distance);
        ok = g.shoot(out / (std::string(game::skeletonNameText(kind)) + ".png")) && ok;
        g.clear();
    }
    return ok ? 0 : 1;
}
