// Objects of the intro scene.
#include "game/scenes/intro_scene.hpp"

#include <memory>

#include "engine/app/asset_root.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_components.hpp"
#include "engine/video/video.hpp"
#include "game/menu/start_app.hpp"

namespace game {

void buildIntroScene(engine::World& world) {
    engine::GameObject* cam = world.createObject("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->addComponent<engine::Camera>();
    camera->backgroundColor = {0, 0, 0, 1};
    auto* video = cam->addComponent<engine::VideoPlayer>();
    // The clip is made by tools/intro from the game's own art; its file gives the real length.
    video->clip = std::make_shared<engine::VideoClip>(
        engine::VideoClip{"Intro", kIntroSeconds, engine::assetPath(kIntroClipFile).string()});
    video->playOnAwake = false;  // StartApp starts it once the end handler is in place
    world.createObject("StartApp")->addComponent<StartApp>();
}

}  // namespace game
