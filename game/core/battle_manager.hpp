// The spine of a battle: its state flags, the shared scene references, start, loss, continue and finish.
#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/math/vec.hpp"
#include "engine/time/routine.hpp"

namespace engine {
class GameObject;
class Button;
class Text;
}  // namespace engine

namespace game {

class PlayerHealth;
class UpdatePlayerHealthUI;

class BattleManager : public engine::Component {
    BS_COMPONENT(BattleManager)
public:
    static inline BattleManager* Instance = nullptr;

    // Scene references (scene data fills them before the creation step).
    engine::Handle<engine::GameObject> Player;  // carries PlayerHealth and UpdatePlayerHealthUI
    int PlayerHealthOnStart = 0;                // found: the player's full health
    engine::Handle<engine::GameObject> bulletManager;  // the gun's object (tag "BULLETMANAGER")
    engine::Handle<engine::GameObject> SpawnParent;    // parent of the spawn points
    engine::Handle<engine::Button> BulletButton;
    engine::Handle<engine::Button> SkillButton;
    engine::Handle<engine::Button> HealthPotButton;
    int CurrentSkillIndex = 0;
    int CurrentSkillTotal = 0;
    int CurrentBulletIndex = 0;
    engine::Handle<engine::GameObject> CameraHolder;  // camera rig; the camera is on its first child
    bool CameraIsBattlePoint = false;
    engine::Vec3 startCameraRotation;    // found: Euler degrees of the rig at creation
    engine::Vec3 bulletManagerRotation;  // found: Euler degrees of the gun at creation
    bool deviceOrientationLandscape = false;
    float landscapeFOVValue = 33;  // degrees, landscape once the camera moves to battle
    float portraitFOVValue = 54;   // degrees, portrait, and landscape before that move
    engine::Handle<engine::Text> timerText;
    bool slowTimeSkillActive = false;
    float slowTimeRateSkill = 1;  // r while slow time runs (time scale 1/r), else 1
    bool ALIVE = true;            // true while the player is alive in a running battle

    // Battle transitions.
    void GameStart();
    void GameFinish();
    void RewardVideoForGameContinues(bool _adsActive);
    engine::Routine CameraPointCheck();
    engine::Routine ShowGameEndADS();

    // Survival time and score records.
    void CheckTimeScore(bool _resetActive);
    std::string FloatToTime(float toConvert, const std::string& format) const;
    // Alternative hours/minutes/seconds display; it resets secondsCount at each minute, so it cannot
    // run beside the per-frame timer. Nothing in the game calls it.
    void UpdateTimerUI();
    float survivalSeconds() const { return secondsCount; }

    // Services for the other parts.
    void UIOptionsOpen();
    // The button punch effect on `_target`; the caller starts the routine on itself.
    engine::Routine UIEffect(engine::GameObject* _target);
    void SoundCheck(engine::GameObject* _object);
    void DEBUGLOG(const std::string& _message);

    ~BattleManager() override;
    void awake() override;
    void update() override;
    void onDestroy() override;
    void reflect(engine::Reflector& r) override;

private:
    void adaptToOrientation();
    void toggleControls();
    void timerStep();
    void destroyEnemies();
    void endSlowTime();
    void restoreHealth();

    engine::Handle<PlayerHealth> playerHealth;
    engine::Handle<UpdatePlayerHealthUI> updatePlayerHealthUI;
    engine::RoutineHandle CurrentCoroutineCamera;
    float secondsCount = 0;  // survival time of the current run, seconds
    int minuteCount = 0;     // used only by UpdateTimerUI
    int hourCount = 0;
};

}  // namespace game
