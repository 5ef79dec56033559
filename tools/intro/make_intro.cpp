// Renders the intro clip with the game's own renderer and art (the castle at dusk, skeletons rising out
// of the ground, the title) and encodes it as WebM/VP9. Run again after changing the art, then the
// poster the browser shows in its place (it has no decoder):
//   build/tools/make_intro assets/video/intro.webm
//   build/tools/make_intro --poster assets/video/intro.webm assets/video/intro.poster.png
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "engine/app/prefs.hpp"
#include "engine/app/scene_manager.hpp"
#include "engine/app/services.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/math/mathf.hpp"
#include "engine/platform/sdl_window.hpp"
#include "engine/render/gl/gl_render_backend.hpp"
#include "engine/render/png_file.hpp"
#include "engine/render/render_components.hpp"
#include "engine/render/scene_lighting.hpp"
#include "engine/ui/widgets.hpp"
#include "engine/video/video.hpp"
#include "engine/video/video_file.hpp"
#include "game/art/skeleton_art.hpp"
#include "game/audio/sound_bank.hpp"
#include "game/game.hpp"
#include "game/scenes/battle_scene.hpp"
#include "game/menu/start_app.hpp"
#include "game/scenes/intro_scene.hpp"

namespace {

// The size is both the screen size the scene is told and the size given to the encoder, and the
// rate sets both the world's tick length and the encoder's frame rate, so picture and game time
// stay in step.
constexpr int kWidth = 540, kHeight = 960, kFps = 30;

// One skeleton of the line. The world creates the object and this holds a plain pointer to it; yaw
// is in degrees and is applied again on each frame while the pitch changes.
struct Riser {
    engine::GameObject* root;
    float startSeconds;  // when it begins to climb out
    float yaw;
};

// Eases from 0 to 1 with no slope at either end. The clamp lets callers pass times before the
// start or after the end: -0.3 gives 0, 0.25 gives about 0.16, 0.5 gives 0.5 and 1.4 gives 1.
float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Dusk over the battlefield: a low orange sun, a violet sky, warm fog.
void makeDusk(engine::World& w) {
    // The light and the lighting settings are looked up separately; a scene without one of them
    // keeps its own look for that part.
    if (auto* l = w.findObjectOfType<engine::Light>()) {
        l->color = {1.0f, 0.55f, 0.3f, 1};
        l->intensity = 1.1f;
        l->transform().setEulerAngles({12, 200, 0});
    }
    if (auto* s = w.findObjectOfType<engine::SceneLighting>()) {
        s->skyTop = {0.16f, 0.10f, 0.28f, 1};
        s->fogColor = {0.80f, 0.46f, 0.36f, 1};
        s->ambientSky = {0.45f, 0.36f, 0.52f, 1};
        s->ambientGround = {0.26f, 0.18f, 0.16f, 1};
        s->fogStart = 35;
        s->fogEnd = 210;
    }
}

// The sound track: wind over the whole clip, a drum roll as the dead rise, the king's fanfare as the
// title comes in; the end fades so the menu music takes over without a jump.
std::vector<float> soundTrack(int rate, float seconds) {
    std::vector<float> mix(static_cast<size_t>(seconds * static_cast<float>(rate)), 0.0f);
    auto add = [&](game::Sound s, float at, float gain) {
        const engine::AudioClipRef& clip = game::soundClip(s);
        // Nothing is resampled here, so a clip that is absent or has another rate is left out of
        // the mix without an error.
        if (!clip || clip->sampleRate() != rate) return;
        const std::vector<float>& samples = clip->samples();
        const size_t first = static_cast<size_t>(at * static_cast<float>(rate));
        // Clips are summed where they overlap, and whatever runs past the end of the mix is cut
        // off. The sum may leave the valid range until the clamp below.
        for (size_t i = 0; i < samples.size() && first + i < mix.size(); ++i) mix[first + i] += gain * samples[i];
    };
    add(game::Sound::AmbientWind, 0.0f, 0.6f);
    add(game::Sound::AmbientDrums, 0.2f, 0.7f);
    add(game::Sound::KingFanfare, 1.3f, 0.8f);
    const size_t fade = static_cast<size_t>(0.4f * static_cast<float>(rate));
    for (size_t i = 0; i < mix.size(); ++i) {
        float g = 1;
        // Written as a sum because the sizes are unsigned: mix.size() - fade would wrap round for
        // a clip shorter than the fade. With 1000 samples and a fade of 400, sample 600 still has
        // gain 1, 601 has 399/400 and the last one 1/400.
        if (i + fade > mix.size()) g = static_cast<float>(mix.size() - i) / static_cast<float>(fade);
        // The limit comes after the gain, so loud overlaps are flattened at 0.9 only where the
        // faded sum still exceeds it.
        mix[i] = std::clamp(mix[i] * g, -0.9f, 0.9f);
    }
    return mix;
}

}  // namespace

// The clip's poster, for a build that cannot decode it: the picture at `seconds`, when the title is in.
int writePoster(const std::string& clipPath, const std::string& pngPath, double seconds) {
    std::string error;
    auto decoder = engine::VideoDecoder::open(clipPath, &error);
    if (!decoder) {
        std::cerr << "make_intro: " << error << "\n";
        return 1;
    }
    const engine::DecodedFrame* frame = decoder->frameAt(seconds, 10000);
    // A missing frame and a frame without pixels are both failures; the decoder's error text isn't
    // used here, so the message is built from the path and the time.
    if (!frame || frame->picture.empty()) {
        std::cerr << "make_intro: '" << clipPath << "' has no picture at " << seconds << " s\n";
        return 1;
    }
    if (!engine::writePng(pngPath, frame->picture, &error)) {
        std::cerr << "make_intro: " << error << "\n";
        return 1;
    }
    std::cout << "make_intro: wrote the picture at " << frame->time << " s of " << clipPath << " to " << pngPath << "\n";
    return 0;
}

int main(int argc, char** argv) {
    // 2.6 s lies past the end of the title's fade, which runs from 1.3 to 2.1 s in the render
    // loop. Move it if that fade is moved.
    if (argc == 4 && std::string(argv[1]) == "--poster") return writePoster(argv[2], argv[3], 2.6);
    if (argc != 2) {
        std::cerr << "usage: make_intro OUTPUT.webm\n"
                     "       make_intro --poster CLIP.webm OUTPUT.png   (the still a build without a decoder shows)\n";
        return 2;
    }
    engine::World world;
    engine::ScriptedInputSource input;
    input.state.screenWidth = kWidth;
    input.state.screenHeight = kHeight;
    input.state.orientation = engine::DeviceOrientation::Portrait;
    world.input().setSource(&input);
    world.input().beginFrame();
    std::string why;
    auto gl = engine::openOffscreenGl(&why);
    if (!gl) {
        std::cerr << "make_intro: no OpenGL for drawing (" << why << "); run under xvfb-run\n";
        return 1;
    }
    world.setRenderBackend(&gl->renderer());
    engine::NullVideoBackend noVideo;
    world.setVideoBackend(&noVideo);
    world.services().setPrefs(engine::PrefStore::openInMemory());
    // A store that has seen a first start, so no panel opens over the picture.
    world.services().prefs().setString("FIRSTTIME", "1");
    world.services().prefs().setInt("SettingController", 0);
    world.services().prefs().setInt("SettingQuality", 5);
    game::registerGame(world);
    world.scenes().loadSceneNow(game::kBattleSceneIndex);
    // This tick is not encoded; the clip starts with the first tick of the render loop.
    world.tick(1.0f / kFps);

    // Only the title stays of the menu; the king and the gun leave the picture to the dead.
    engine::GameObject* menu = world.find("Canvas/SafeArea/MenuCanvas");
    if (!menu) {
        std::cerr << "make_intro: the battle scene has no Canvas/SafeArea/MenuCanvas\n";
        return 1;
    }
    // Goes over the direct children alone, so whatever hangs below the title and the crest is left
    // as the scene built it.
    for (engine::Transform* child : menu->transform().children())
        if (child->gameObject().name != "Title" && child->gameObject().name != "Crest") child->gameObject().setActive(false);
    for (engine::GameObject* o : world.findObjectsWithTag("BULLETMANAGER")) o->setActive(false);
    std::vector<engine::Transform*> open;
    for (engine::GameObject* o : world.rootObjects()) open.push_back(&o->transform());
    // Walks the whole scene tree with an explicit stack, starting from the root objects.
    while (!open.empty()) {
        engine::Transform* t = open.back();
        open.pop_back();
        // rfind with position 0 tests for a prefix. Names that begin with "King" are switched off
        // and their children are not visited; names that begin with "KingStart" stay on, and the
        // walk goes on into their children.
        if (t->gameObject().name.rfind("King", 0) == 0 && t->gameObject().name.rfind("KingStart", 0) != 0) {
            t->gameObject().setActive(false);
            continue;
        }
        for (engine::Transform* c : t->children()) open.push_back(c);
    }
    makeDusk(world);
    // Title and crest are kept at hand because the render loop sets their alpha on each frame.
    engine::Text* title = menu->transform().find("Title")->gameObject().getComponent<engine::Text>();
    engine::Image* crest = menu->transform().find("Crest")->gameObject().getComponent<engine::Image>();

    engine::GameObject* cam = world.find("Main Camera");
    // Moves the camera's parent if it has one, so the camera keeps its own offset from it;
    // otherwise the camera itself is moved.
    engine::Transform& rig = cam->transform().parent() ? *cam->transform().parent() : cam->transform();
    const engine::Vec3 forward = rig.rotation() * engine::Vec3{0, 0, 1};
    const engine::Vec3 right = rig.rotation() * engine::Vec3{1, 0, 0};
    // The view direction without its vertical part, made unit length again, so that distances
    // along it are true ground distances and a tilted camera doesn't change height as it travels.
    const engine::Vec3 flatForward = engine::Vec3{forward.x, 0, forward.z}.normalized();
    // The move covers 5 units forward, from 3 behind the scene's own camera place to 2 ahead of
    // it, while sinking from 1.0 to 0.1 above it. Both ends are fixed here, before the loop starts
    // to move the rig.
    const engine::Vec3 camFrom = rig.position() + engine::Vec3{0, 1.0f, 0} - flatForward * 3.0f;
    const engine::Vec3 camTo = rig.position() + engine::Vec3{0, 0.1f, 0} + flatForward * 2.0f;
    const engine::Vec3 look = rig.eulerAngles();

    // Skeletons climb out of the ground in a ragged line before the gate.
    std::vector<Riser> risers;
    // The kinds, xs and zs arrays run in parallel, one entry per skeleton; a change in number must
    // be made in all three and in the loop's 7.
    const game::SkeletonNames kinds[] = {game::SkeletonNames::SwordSkeleton, game::SkeletonNames::StandartSkeleton,
                                         game::SkeletonNames::SpearSkeleton, game::SkeletonNames::ArcherSkeleton,
                                         game::SkeletonNames::StandartSkeleton, game::SkeletonNames::SwordSkeleton,
                                         game::SkeletonNames::WizardSkeleton};
    // Offsets from the rig's starting place: xs to the side, zs ahead along the ground.
    const float xs[] = {-5.5f, -3.2f, -1.1f, 0.9f, 2.8f, 4.9f, 0.0f};
    const float zs[] = {16.0f, 14.5f, 17.5f, 15.0f, 16.5f, 14.8f, 20.0f};
    for (int i = 0; i < 7; ++i) {
        engine::GameObject* root = world.createObject("IntroSkeleton");
        game::art::buildSkeletonVisual(*root, kinds[i], {0.92f, 0.88f, 0.78f, 1});
        // Starts are staggered in two groups: i = 0 to 3 begin at 0.15, 0.37, 0.59 and 0.81 s, and
        // i = 4 to 6 at 0.25, 0.47 and 0.69 s. The yaw turns them back towards the camera, fanned
        // from -18 to +18 degrees across the line.
        risers.push_back({root, 0.15f + 0.22f * static_cast<float>(i % 4) + 0.1f * static_cast<float>(i / 4),
                          look.y + 180.0f + (static_cast<float>(i) - 3) * 6});
        const engine::Vec3 at = rig.position() + right * xs[i] + flatForward * zs[i];
        // The height of the computed point is dropped: they start at -2 and the loop raises them
        // to 0.
        root->transform().setPosition({at.x, -2.0f, at.z});
    }

    std::string error;
    // The fanfare's rate becomes the rate of the whole track, and soundTrack skips clips that
    // differ from it.
    const int rate = game::soundClip(game::Sound::KingFanfare)->sampleRate();
    auto encoder = engine::VideoEncoder::create(argv[1], kWidth, kHeight, kFps, &error, rate);
    // The complete sound track is handed over before the first picture. The null test comes first,
    // so a failed create is reported through the same message.
    if (!encoder || !encoder->addAudio(soundTrack(rate, game::kIntroSeconds), &error)) {
        std::cerr << "make_intro: " << error << "\n";
        return 1;
    }
    // Rounded, not cut, so a product that lands just under a whole number, such as 89.9999,
    // doesn't lose a frame.
    const int frames = static_cast<int>(std::lround(game::kIntroSeconds * kFps));
    for (int f = 0; f < frames; ++f) {
        // Time comes from the frame number, so no rounding error builds up over the clip.
        const float t = static_cast<float>(f) / kFps;
        rig.setPosition(engine::mathf::lerp(camFrom, camTo, smooth(t / game::kIntroSeconds)));
        // The pitch starts 4 degrees off the scene's own angle and eases back to it along with the
        // move.
        rig.setEulerAngles(look + engine::Vec3{-4.0f * (1 - smooth(t / game::kIntroSeconds)), 0, 0});
        for (Riser& r : risers) {
            // Each climb takes 1.1 s. A skeleton that starts at 0.15 s is half way at 0.7 s: k is
            // 0.5, its height -1 and its forward tilt 12.5 degrees. The last one, starting at 0.81
            // s, stands upright at 1.91 s.
            const float k = smooth((t - r.startSeconds) / 1.1f);
            const engine::Vec3 p = r.root->transform().position();
            r.root->transform().setPosition({p.x, -2.0f + 2.0f * k, p.z});
            r.root->transform().setEulerAngles({(1 - k) * 25.0f, r.yaw, 0});
        }
        // Begins with the fanfare, which soundTrack also places at 1.3 s; change the two together.
        const float titleAlpha = smooth((t - 1.3f) / 0.8f);
        title->color.a = titleAlpha;
        crest->color.a = titleAlpha;
        // The poses and alphas above must be set before the tick, since the picture read back next
        // is the one it leaves in the renderer.
        world.tick(1.0f / kFps);
        engine::PixelImage picture = gl->renderer().readFrame();
        if (!encoder->add(picture, &error)) {
            std::cerr << "make_intro: " << error << "\n";
            return 1;
        }
    }
    // Success is reported only after the encoder has finished without an error; until then the
    // output can't be taken as complete.
    if (!encoder->finish(&error)) {
        std::cerr << "make_intro: " << error << "\n";
        return 1;
    }
    std::cout << "make_intro: wrote " << frames << " frames (" << game::kIntroSeconds << " s) to " << argv[1] << "\n";
    return 0;
}
