// The audio manager's scene data (its sources, clips and effect template), the hooks the battle
// reaches it through, and the click of every button.
#include "game/audio/audio_setup.hpp"

#include <memory>
#include <string>

#include "engine/app/log.hpp"
#include "engine/audio/audio.hpp"
#include "engine/automation/console.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/widgets.hpp"
#include "game/audio/audio_manager.hpp"
#include "game/audio/music_crossfade.hpp"
#include "game/audio/remove_when_silent.hpp"
#include "game/audio/sound_bank.hpp"
#include "game/audio/sound_effects.hpp"
#include "game/core/battle_hooks.hpp"
#include "game/scenes/battle_scene.hpp"

namespace game {

namespace {

// Builds the audio manager's object for the battle scene and connects it to the rest of the game.
// registerAudio is the entry point: it exposes the manager's operations to the console, registers
// addAudioToBattleScene as a scene extension, fills the battle hooks and listens for button
// clicks. Hooks that need the manager look up AudioManager::Instance when called, so they can be
// filled before one exists, and do nothing or return 0 without it. The effect template is built
// once and shared by later calls.
engine::TemplateRef effectsSourceTemplate() {
    static const engine::TemplateRef t = std::make_shared<const engine::Template>(engine::Template{
        "EffectsSource", [](engine::GameObject& root) {
            root.addComponent<engine::AudioSource>();
            // AudioManager starts the copies and does not track them, so each copy has to remove
            // itself when done.
            root.addComponent<RemoveWhenSilent>();
        }});
    return t;
}

// Puts the source on its own child of `parent`, so that menu and battle music have separate
// volumes and can be switched separately. The child belongs to the world; callers just keep a
// pointer to the source.
engine::AudioSource& musicSource(engine::GameObject& parent, const std::string& name, float volume) {
    auto* source = parent.world().createObject(name, &parent.transform())->addComponent<engine::AudioSource>();
    source->loop = true;
    source->playOnAwake = true;  // switched back on, the music plays again from its start
    source->volume = volume;
    return *source;
}

}  // namespace

void addAudioToBattleScene(BattleSceneRefs& refs) {
    engine::GameObject* root = refs.world->createObject("AudioManager");
    auto* audio = root->addComponent<AudioManager>();
    audio->EffectsSourcePrefab = effectsSourceTemplate();
    audio->MusicSource = &musicSource(*root, "Music", 0.8f);
    // The order is a contract with the callers' indexes: 0 is the camera, 1 the king, and
    // AudioManager::update picks ambient sounds from 2 on. New ambient sounds can go at the end;
    // inserting one earlier shifts the cues.
    audio->SOUNDINDEX = {soundClip(Sound::CameraWhoosh), soundClip(Sound::KingFanfare), soundClip(Sound::AmbientWind),
                         soundClip(Sound::AmbientCrows), soundClip(Sound::AmbientDrums)};
    // The battle asks for this list's size through gameEndSoundCount, so entries can be added
    // without changing a count elsewhere.
    audio->GameEndSound = {soundClip(Sound::RunLostDirge), soundClip(Sound::RunLostBell)};
    // AudioManager::start puts entry 0 on MusicSource, so the menu music has to stay first.
    audio->MenuSound = {soundClip(Sound::MenuMusic), soundClip(Sound::BattleMusic)};
    audio->StormSound = soundClip(Sound::Storm);

    // Starts silent beside the menu music. The crossfade's menuVolume repeats the 0.8 given to the
    // "Music" source above, so the two numbers should change together.
    engine::AudioSource& battle = musicSource(*root, "BattleMusic", 0.0f);
    battle.clip = soundClip(Sound::BattleMusic);
    auto* fade = root->addComponent<MusicCrossfade>();
    fade->battleMusic = &battle;
    fade->menuVolume = 0.8f;
    fade->battleVolume = 0.8f;
}

void fillAudioHooks() {
    BattleHooks& hooks = battleHooks();
    hooks.setSoundCountingTime = [](float seconds) {
        if (AudioManager* a = AudioManager::Instance) a->countingTime = seconds;
    };
    hooks.gameEndSoundCount = [] {
        AudioManager* a = AudioManager::Instance;
        return a ? static_cast<int>(a->GameEndSound.size()) : 0;
    };
    hooks.playGameEndSound = [](int index) {
        if (AudioManager* a = AudioManager::Instance) a->PlayGameEndSound(index);
    };
    hooks.playSkillSoundIndex = [](int index) {
        if (AudioManager* a = AudioManager::Instance) a->PlaySkillSoundIndex(index);
    };
    // The routine is started on the storm's owner and not on the manager, so it is tied to the
    // owner's life. StormSoundPlay is written to go on if the manager goes first.
    hooks.startStormSound = [](engine::Component& owner) {
        if (AudioManager* a = AudioManager::Instance) owner.startRoutine(a->StormSoundPlay());
    };
    hooks.checkSoundSystem = [] {
        if (AudioManager* a = AudioManager::Instance) a->CheckSoundSystem();
    };
    // Names are resolved at run time, so a misspelt one shows up as a warning in the log and the
    // battle goes on without the sound.
    hooks.playSoundEffect = [](std::string_view name) {
        if (auto s = parseSoundName(name))
            playSound(*s);
        else
            engine::log::warn("no sound named '" + std::string(name) + "'");
    };
}

namespace {
// The audio manager's scene-binding operations, for the automation's `call`.
void exposeAudioOperations() {
    using engine::console::Args;
    using Json = nlohmann::json;
    // The argument count is checked before argument 0 is read. The null result stands for an
    // operation that returns nothing.
    engine::console::expose<AudioManager>("PlaySkillSoundIndex", [](AudioManager& a, const Args& args) -> Json {
        engine::console::expectArgCount(args, 1);
        a.PlaySkillSoundIndex(engine::console::argInt(args, 0));
        return nullptr;
    });
    engine::console::expose<AudioManager>("PlayGameEndSound", [](AudioManager& a, const Args& args) -> Json {
        engine::console::expectArgCount(args, 1);
        a.PlayGameEndSound(engine::console::argInt(args, 0));
        return nullptr;
    });
    engine::console::expose<AudioManager>("CheckSoundSystem", [](AudioManager& a, const Args& args) -> Json {
        engine::console::expectArgCount(args, 0);
        a.CheckSoundSystem();
        return nullptr;
    });
}
}  // namespace

void registerAudio(engine::World& world) {
    exposeAudioOperations();
    // Heard or recorded, the sounds are made during the intro; otherwise only their lengths are used.
    if (engine::AudioBackend* device = world.audioBackend(); device && device->wantsSamples())
        prepareAllSoundsInBackground();
    addBattleSceneExtension("audio", addAudioToBattleScene);
    fillAudioHooks();
    // One listener on the world's event system serves its buttons, so no button needs a listener
    // of its own for the click. The lambda captures nothing and so depends on no object's
    // lifetime.
    world.eventSystem().buttonClicked.addListener([](engine::Button&) { playSound(Sound::Click); });
}

}  // namespace game
