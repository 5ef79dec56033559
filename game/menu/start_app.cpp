// Hooking the intro video's end to the scene load.
#include "game/menu/start_app.hpp"

#include "engine/app/log.hpp"
#include "engine/app/prefs.hpp"
#include "engine/app/scene_manager.hpp"
#include "engine/app/services.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_components.hpp"
#include "engine/video/video.hpp"
#include "game/core/pref_keys.hpp"

namespace game {

void StartApp::awake() {
    engine::GameObject* cam = world().find("Main Camera");
    engine::VideoPlayer* player = cam ? cam->getComponent<engine::VideoPlayer>() : nullptr;
    if (!player) {
        engine::log::error("StartApp: the intro scene needs an object \"Main Camera\" with a VideoPlayer; "
                           "without it the battlefield never opens");
        return;
    }
    // The video covers the camera's view from its near plane, in front of anything the camera sees.
    player->renderMode = engine::VideoPlayer::RenderMode::CameraNearPlane;
    if (engine::Camera* camera = cam->getComponent<engine::Camera>()) player->targetCamera = camera;
    // The intro's sound track is its jingle: it follows the music setting once there is one (a first
    // start has none yet: on).
    const std::string music = world().services().prefs().getString(prefkeys::MusicSetting);
    player->audioVolume = music.empty() || music == "1" ? 1.0f : 0.0f;
    engine::Handle<StartApp> self = this;
    player->loopPointReached.addListener([self](engine::VideoPlayer& p) {
        if (self) self->EndReached(p);
    });
    player->play();
}

void StartApp::EndReached(engine::VideoPlayer&) { world().scenes().loadScene(kBattleSceneIndex); }

}  // namespace game
