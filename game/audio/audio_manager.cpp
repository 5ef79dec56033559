// The audio manager's behaviour.
#include "game/audio/audio_manager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/app/prefs.hpp"
#include "engine/app/services.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/math/random.hpp"
#include "engine/time/time.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/battle_values.hpp"
#include "game/core/pref_keys.hpp"
#include "game/menu/menu_manager.hpp"

namespace game {

namespace {
// The two settings hold "1" for on; anything else, also a missing key, is off.
bool settingOn(const char* key) { return engine::prefs().getString(key) == "1"; }

// Before a BattleValues instance exists, the interval comes from the defaults of a temporary one.
float ambientInterval() {
    return BattleValues::Instance ? BattleValues::Instance->setSoundCountingTime : BattleValues{}.setSoundCountingTime;
}
}  // namespace

// Clears Instance also when the object goes without onDestroy having run; a second call finds
// Instance changed and does nothing.
AudioManager::~AudioManager() { onDestroy(); }

void AudioManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The first manager to wake keeps Instance, and a later one has its whole object destroyed.
// onDestroy compares Instance with this, so the end of the duplicate does not unregister the
// first.
void AudioManager::awake() {
    if (!Instance)
        Instance = this;
    else if (Instance != this)
        world().destroy(&gameObject());
    gameObject().dontDestroyOnLoad = true;
    CheckSoundSystem();
}

void AudioManager::start() {
    countingTime = ambientInterval();
    engine::AudioSource* music = MusicSource.get();
    if (!music) return;
    // With an empty list the source keeps the clip it already has.
    if (!MenuSound.empty()) music->clip = MenuSound[0];
    music->play();
}

void AudioManager::CheckSoundSystem() {
    // The setting works through the source's enabled state, so it is applied only when this is
    // called, not when the preference changes.
    if (engine::AudioSource* music = MusicSource.get()) music->setEnabled(settingOn(prefkeys::MusicSetting));
}

engine::AudioSource* AudioManager::effectsSource() {
    // The setting is read on each request, so switching sound off stops new effects and leaves
    // those already playing alone. The pointer is tested before valid() is called on it. Callers
    // must expect null, also when the template carries no AudioSource.
    if (!settingOn(prefkeys::SoundSetting) || !EffectsSourcePrefab || !EffectsSourcePrefab->valid()) return nullptr;
    engine::GameObject* copy = world().instantiate(*EffectsSourcePrefab, &transform());
    return copy->getComponent<engine::AudioSource>();
}

void AudioManager::playFrom(const std::vector<engine::AudioClipRef>& clips, int index) {
    engine::AudioSource* source = effectsSource();
    if (!source) return;
    // An index outside the list plays nothing; the copy goes when it finds itself silent.
    source->clip = index >= 0 && static_cast<size_t>(index) < clips.size() ? clips[static_cast<size_t>(index)] : nullptr;
    source->play();
}

void AudioManager::PlaySkillSoundIndex(int _soundIndex) { playFrom(SOUNDINDEX, _soundIndex); }

void AudioManager::PlayGameEndSound(int _soundIndex) { playFrom(GameEndSound, _soundIndex); }

engine::AudioSource* AudioManager::PlaySoundEffect(const engine::AudioClipRef& clip, float volume, float pitch) {
    const uint64_t frame = engine::Time::frameCount();
    // The first request in a new frame empties the list, so no per-frame reset is needed in
    // update.
    if (frame != startedFrame_) {
        startedFrame_ = frame;
        startedThisFrame_.clear();
    }
    if (std::find(startedThisFrame_.begin(), startedThisFrame_.end(), clip.get()) != startedThisFrame_.end())
        return nullptr;
    engine::AudioSource* source = effectsSource();
    if (!source) return nullptr;
    // Noted only once a source exists, so a refused request does not block the same clip later in
    // the frame.
    startedThisFrame_.push_back(clip.get());
    source->clip = clip;
    source->volume = volume;
    source->pitch = pitch;
    source->play();
    return source;
}

engine::Routine AudioManager::StormSoundPlay() {
    engine::AudioSource* created = effectsSource();
    if (!created) co_return;
    // The routine runs on the storm's owner and may outlive this manager: after the first wait only
    // the checked handle and locals are used.
    engine::Handle<engine::AudioSource> source = created;
    created->clip = StormSound;
    created->play();
    // Without a clip the length is 0 and the loop below does not run, so the division by length is
    // not reached.
    const float length = StormSound ? StormSound->length() : 0.0f;
    co_await engine::WaitForSeconds{length - 2};
    for (int i = 0; static_cast<float>(i) < length; ++i) {
        if (!source) co_return;
        // Each step takes 1/length of what is left. For a 10 s clip the wait is 8 s, then ten
        // steps multiply the volume by 0.9 each, ending near 0.35 of the start.
        source->volume -= source->volume / length;
        co_await engine::WaitForSeconds{0.2f};
    }
}

void AudioManager::update() {
    MenuManager* menu = MenuManager::Instance;
    if (!menu || !menu->TOBATTLE) return;
    if (countingTime <= 0) {
        countingTime = ambientInterval();
        // Starting at 2 keeps the camera and king sounds out of the random pick. playFrom ignores
        // an index outside the list, so a short list plays nothing.
        PlaySkillSoundIndex(engine::random().range(2, static_cast<int>(SOUNDINDEX.size())));
        return;
    }
    // Slowed time stretches the interval too: at a rate of 0.5 the countdown takes twice as long.
    const float rate = BattleManager::Instance ? BattleManager::Instance->slowTimeRateSkill : 1.0f;
    countingTime -= engine::Time::deltaTime() * rate;
}

void AudioManager::reflect(engine::Reflector& r) {
    r.ref("MusicSource", MusicSource);
    std::vector<std::string> names;
    auto list = [&](std::string_view field, const std::vector<engine::AudioClipRef>& clips) {
        names.clear();
        // A null clip gives an empty name instead of being skipped, so positions still match the
        // indexes used for playing.
        for (const auto& c : clips) names.push_back(c ? c->name() : std::string());
        r.list(field, names);
    };
    list("SOUNDINDEX", SOUNDINDEX);
    list("GameEndSound", GameEndSound);
    list("MenuSound", MenuSound);
    std::string storm = StormSound ? StormSound->name() : std::string();
    r.field("StormSound", storm);
    r.field("countingTime", countingTime);
}

}  // namespace game
