// The battle manager's survival timer and score recording.
#include <string>

#include "engine/app/services.hpp"
#include "engine/core/game_object.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/widgets.hpp"
#include "game/core/battle_hooks.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/float_to_time.hpp"
#include "game/core/score_records.hpp"
#include "game/menu/menu_manager.hpp"

namespace game {

// Counts only in a running battle with a living player, so a loss freezes the value without
// clearing it. With a rate of 4 and a time scale of 0.25, a real frame of 0.02 seconds arrives as
// 0.005 and is counted as 0.02 again.
void BattleManager::timerStep() {
    MenuManager* menu = MenuManager::Instance;
    if (!menu || !menu->TOBATTLE || !ALIVE) return;
    // The slow-time factor keeps the timer at real-time pace while the time scale is 1/r.
    secondsCount = secondsCount + engine::Time::deltaTime() * slowTimeRateSkill;
    if (timerText) timerText->text = FloatToTime(secondsCount, std::string(kScoreFormat));
}

// The score is reported only when recordScore returns true and the hook is set. The reset comes
// last, since both steps before it still need the finished time.
void BattleManager::CheckTimeScore(bool _resetActive) {
    if (recordScore(engine::prefs(), secondsCount))
        if (BattleHooks& hooks = battleHooks(); hooks.reportScore) hooks.reportScore(secondsCount);
    if (_resetActive) {
        secondsCount = 0;
        if (timerText) timerText->text = " ";
    }
}

// A format that is not one of the known keys comes back as the text "error".
std::string BattleManager::FloatToTime(float toConvert, const std::string& format) const {
    return floatToTime(toConvert, format);
}

void BattleManager::UpdateTimerUI() {
    secondsCount += engine::Time::deltaTime();
    if (timerText)
        timerText->text = std::to_string(hourCount) + "h:" + std::to_string(minuteCount) + "m:" +
                          std::to_string(static_cast<int>(secondsCount)) + "s";
    if (secondsCount >= 60) {
        secondsCount = 0;
        minuteCount += 1;
    } else if (minuteCount >= 60) {
        minuteCount = 0;
        hourCount += 1;
    }
}

}  // namespace game
