// The one call site for operations of game parts that arrive later (waves, skills, bullets, audio, ads,
// leaderboard, localisation): each is a function a later part sets when it registers; while unset the
// call is skipped, exactly as a missing component would be.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Component;
class GameObject;
}

namespace game {

class BattleManager;
class MenuManager;

struct BattleHooks {
    // SpawnManager.WaveReset on the battle manager's object.
    std::function<void(BattleManager&)> waveReset;
    // SkillManager.SetSkillDefault on the battle manager's object.
    std::function<void(BattleManager&)> setSkillDefault;
    // The bullet manager's default bullet: effect DEACTIVE, no pending data, pending kind None, Standart.
    std::function<void(BattleManager&)> setBulletDefault;
    // The bullet manager's aim-target object `target` (null when there is none).
    std::function<engine::GameObject*(BattleManager&)> bulletTarget;

    // AudioManager.Instance.countingTime <- seconds.
    std::function<void(float seconds)> setSoundCountingTime;
    // Length of AudioManager.Instance.GameEndSound; PlayGameEndSound(index).
    std::function<int()> gameEndSoundCount;
    std::function<void(int index)> playGameEndSound;
    // AudioManager.Instance.PlaySkillSoundIndex(index): 0 camera move, 1 king's entrance.
    std::function<void(int index)> playSkillSoundIndex;
    // AudioManager.Instance.StormSoundPlay(), started as a routine on `owner` (the skill manager), so
    // the fade stops with it.
    std::function<void(engine::Component& owner)> startStormSound;
    // AudioManager.Instance.CheckSoundSystem(): the settings panel re-applies the saved music setting.
    std::function<void()> checkSoundSystem;
    // Plays one of the game's sounds by name ("Meteor", "SlowTime", ...; game/audio/sound_bank.cpp lists
    // them) as an effect that follows the sound setting.
    std::function<void(std::string_view sound)> playSoundEffect;

    // The battle manager's adsManager.ShowAds() (end-of-game ad).
    std::function<void(BattleManager&)> showAds;
    // AdsManager.ShowAdReward() of the AdsManager on the menu manager's own object, when it has one.
    std::function<void(MenuManager&)> showAdReward;
    // GooglePlayAPI.Instance.ReportScore(seconds).
    std::function<void(float seconds)> reportScore;

    // The localised text of a LanguageManager field ("ScoreHeaderText", ...); unset keeps the
    // layout's own text.
    std::function<std::string(std::string_view field)> localisedText;
    // The wave the wave table names `english`, in the player's language; unset shows the name as is.
    std::function<std::string(std::string_view english)> localisedWaveName;
};

// The hooks the running game uses; later parts fill them in from game::registerGame.
BattleHooks& battleHooks();

}  // namespace game
