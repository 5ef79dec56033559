// The crossfade between the two musics.
#include "game/audio/music_crossfade.hpp"

#include <algorithm>

#include "engine/audio/audio.hpp"
#include "engine/time/time.hpp"
#include "game/audio/audio_manager.hpp"
#include "game/menu/menu_manager.hpp"

namespace game {

// Each update moves one share toward 1 in battle or 0 in the menu, then derives both volumes from
// it, so one source rises as the other falls. Without an audio manager or either source, nothing
// moves and the share keeps its value.
void MusicCrossfade::update() {
    AudioManager* audio = AudioManager::Instance;
    engine::AudioSource* menuMusic = audio ? audio->MusicSource.get() : nullptr;
    engine::AudioSource* battle = battleMusic.get();
    if (!menuMusic || !battle) return;
    if (battle->enabled() != menuMusic->enabled()) battle->setEnabled(menuMusic->enabled());
    const bool inBattle = MenuManager::Instance && MenuManager::Instance->TOBATTLE;
    // Real time: the settings panel stops the game's clock, and the music should still settle.
    const float step = fadeSeconds > 0 ? engine::Time::unscaledDeltaTime() / fadeSeconds : 1.0f;
    // With fadeSeconds at 2, a 0.5 s frame moves the share by 0.25. A change mid-fade turns back
    // from the present share, so neither volume jumps.
    battleShare_ = std::clamp(battleShare_ + (inBattle ? step : -step), 0.0f, 1.0f);
    menuMusic->volume = menuVolume * (1 - battleShare_);
    battle->volume = battleVolume * battleShare_;
}

void MusicCrossfade::reflect(engine::Reflector& r) {
    r.ref("battleMusic", battleMusic);
    r.field("menuVolume", menuVolume);
    r.field("battleVolume", battleVolume);
    r.field("battleShare", battleShare_);
}

}  // namespace game
