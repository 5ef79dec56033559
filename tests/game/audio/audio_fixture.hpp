// The battle scene with an audio manager whose clips are short, silent-enough tones of known length,
// and a log of every clip an effect copy played (name, real time).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/world.hpp"
#include "engine/time/time.hpp"
#include "game/audio/audio_manager.hpp"
#include "game/audio/audio_setup.hpp"
#include "game/audio/remove_when_silent.hpp"
#include "game/core/pref_keys.hpp"
#include "tests/game/battle_scene_fixture.hpp"

namespace testing_support {

struct PlayedClip {
    std::string name;
    double realTime;
};

// Notes the clip its copy plays, on the copy's first frame.
class ClipLog : public engine::Component {
    BS_COMPONENT(ClipLog)
public:
    std::vector<PlayedClip>* log = nullptr;
    void start() override {
        auto* s = gameObject().getComponent<engine::AudioSource>();
        if (log && s && s->clip) log->push_back({s->clip->name(), world().timeState().unscaledTime});
    }
};

class AudioManagerTest : public BattleSceneTest {
protected:
    AudioManagerTest() {
        // This fixture makes its own manager; the scene's would be the first and win.
        game::removeBattleSceneExtension("audio");
        game::fillAudioHooks();
    }
    // A test that used the game's own registration leaves no audio in later scenes.
    ~AudioManagerTest() override { game::removeBattleSceneExtension("audio"); }

    // The scene as the game builds it, with its own audio manager and the click of every button.
    game::AudioManager& buildTheGamesAudio(const std::string& music = "1", const std::string& sound = "1") {
        prefs().setString(game::prefkeys::FIRSTTIME, "1");
        prefs().setString(game::prefkeys::MusicSetting, music);
        prefs().setString(game::prefkeys::SoundSetting, sound);
        game::registerAudio(world);
        build();
        frames(1);
        audio = game::AudioManager::Instance;
        return *audio;
    }

    static engine::AudioClipRef clip(std::string name, float seconds) {
        return std::make_shared<const engine::AudioClip>(std::move(name), 1000,
                                                         std::vector<float>(static_cast<size_t>(seconds * 1000), 0.1f));
    }

    // Builds the scene and an audio manager after it (as the scene's own one is made), then one frame.
    game::AudioManager& buildWithAudio(const std::string& music = "1", const std::string& sound = "1") {
        prefs().setString(game::prefkeys::FIRSTTIME, "1");  // no first-start defaults over these
        prefs().setString(game::prefkeys::MusicSetting, music);
        prefs().setString(game::prefkeys::SoundSetting, sound);
        build();
        audio = &makeManager();
        frames(1);
        return *audio;
    }

    // Fields are filled before the creation step runs, as scene data would be.
    game::AudioManager& makeManager() {
        engine::World::BuildScope scope(world);
        engine::GameObject* root = world.createObject("AudioManager");
        auto* music = world.createObject("Music", &root->transform())->addComponent<engine::AudioSource>();
        music->loop = true;
        auto* a = root->addComponent<game::AudioManager>();
        std::vector<PlayedClip>* out = &played;
        a->EffectsSourcePrefab = std::make_shared<const engine::Template>(engine::Template{
            "EffectsSource", [out](engine::GameObject& o) {
                o.addComponent<engine::AudioSource>();
                o.addComponent<game::RemoveWhenSilent>();
                o.addComponent<ClipLog>()->log = out;
            }});
        a->MusicSource = music;
        a->SOUNDINDEX = {clip("Camera", 0.5f), clip("King", 0.5f), clip("Ambient2", 0.5f), clip("Ambient3", 0.5f),
                         clip("Ambient4", 0.5f)};
        a->GameEndSound = {clip("End0", 1), clip("End1", 1)};
        a->MenuSound = {clip("Menu", 5)};
        a->StormSound = clip("Storm", 10);
        return *a;
    }

    // The effect copies now under the manager.
    std::vector<engine::GameObject*> copies() const {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* t : audio->transform().children())
            if (!t->gameObject().destroyRequested() && t->gameObject().name == "EffectsSource(Clone)")
                out.push_back(&t->gameObject());
        return out;
    }

    game::AudioManager* audio = nullptr;
    std::vector<PlayedClip> played;
};

}  // namespace testing_support
