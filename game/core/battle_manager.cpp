// The battle manager's creation, orientation handling, start, loss, continue and finish, and automation view.
#include "game/core/battle_manager.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/math/random.hpp"
#include "engine/render/render_components.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/widgets.hpp"
#include "game/core/battle_hooks.hpp"
#include "game/core/battle_values.hpp"
#include "game/core/player_health.hpp"
#include "game/core/update_player_health_ui.hpp"
#include "game/menu/camera_move.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/menu/ui_prefab_names.hpp"

namespace game {

namespace {
// Canvas reference resolutions by orientation, canvas units.
constexpr engine::Vec2 kLandscapeReference{3840, 1080};
constexpr engine::Vec2 kPortraitReference{1920, 1080};

// Looks for the camera on the rig's first child alone. The child count is checked before child 0
// is asked for, and a rig without children or a first child without a Camera gives null, so
// callers test the result.
engine::Camera* rigCamera(engine::GameObject* holder) {
    if (!holder || holder->transform().childCount() == 0) return nullptr;
    return holder->transform().child(0)->gameObject().getComponent<engine::Camera>();
}
}  // namespace

// Takes the baseline that GameStart and restoreHealth later put back: rig rotation, gun rotation
// and full health. The scene references have to be filled by now, because a missing one is skipped
// and its baseline keeps the value it already had.
void BattleManager::awake() {
    Instance = this;
    // The wave spawner and the skill manager on this object are reached through the battle hooks.
    if (CameraHolder) startCameraRotation = CameraHolder->transform().eulerAngles();
    if (bulletManager) bulletManagerRotation = bulletManager->transform().eulerAngles();
    if (Player) {
        playerHealth = Player->getComponent<PlayerHealth>();
        updatePlayerHealthUI = Player->getComponent<UpdatePlayerHealthUI>();
    }
    // Full health is whatever the player carries at this moment, so this must run before the first
    // hit; a later reading would make a damaged value the one restored at each start.
    if (playerHealth) PlayerHealthOnStart = playerHealth->CurrentHealth;
}

// A world torn down skips onDestroy; Instance must still never point at a dead component.
BattleManager::~BattleManager() { onDestroy(); }

// Also called from the destructor, so it can run twice for one object. The comparison makes the
// second run harmless and keeps a newer manager registered when an older one goes away.
void BattleManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void BattleManager::update() {
    adaptToOrientation();
    timerStep();
}

// Runs at each update, not only when the device turns, so these settings are imposed again and
// again. In landscape the rig is put back to its starting rotation each time; in portrait its
// rotation is left alone, which leaves room for swipe aiming.
void BattleManager::adaptToOrientation() {
    MenuManager* menu = MenuManager::Instance;
    engine::Camera* cam = rigCamera(CameraHolder.get());
    engine::CanvasScaler* scaler = menu ? menu->canvasScaler.get() : nullptr;
    switch (engine::input::deviceOrientation()) {
        case engine::DeviceOrientation::LandscapeLeft:
        case engine::DeviceOrientation::LandscapeRight:
            if (CameraHolder) CameraHolder->transform().setEulerAngles(startCameraRotation);
            deviceOrientationLandscape = true;
            // The narrow landscape view applies only once the menu reports that the camera has
            // started its move to battle. With the defaults that is 33 degrees after the move
            // starts, and 54 before it or without a menu.
            if (cam) cam->fieldOfView = menu && menu->CameraStartMoveForBattle ? landscapeFOVValue : portraitFOVValue;
            if (scaler) scaler->referenceResolution = kLandscapeReference;
            toggleControls();
            break;
        case engine::DeviceOrientation::Portrait:
        case engine::DeviceOrientation::PortraitUpsideDown:
            deviceOrientationLandscape = false;
            if (cam) cam->fieldOfView = portraitFOVValue;
            if (scaler) scaler->referenceResolution = kPortraitReference;
            toggleControls();
            break;
        default:
            // Face up, face down, unknown: the last layout stays.
            break;
    }
}

void BattleManager::toggleControls() {
    MenuManager* menu = MenuManager::Instance;
    if (!menu) return;
    if (menu->SwipeActive) {
        if (menu->JoystickControlLANDSPACE) menu->JoystickControlLANDSPACE->setActive(false);
    } else {
        if (menu->JoystickControl) menu->JoystickControl->setActive(true);
    }
}

// Puts the battle back to the state captured in awake. It does not touch secondsCount, which
// GameFinish has already zeroed through CheckTimeScore(true), and ALIVE alone does not start the
// clock, since timerStep also waits for the menu's TOBATTLE.
void BattleManager::GameStart() {
    BattleHooks& hooks = battleHooks();
    if (hooks.setSoundCountingTime && BattleValues::Instance)
        hooks.setSoundCountingTime(BattleValues::Instance->setSoundCountingTime);
    ALIVE = true;
    if (CameraHolder) CameraHolder->transform().setEulerAngles(startCameraRotation);
    if (bulletManager) bulletManager->transform().setEulerAngles(bulletManagerRotation);
    if (CameraHolder)
        if (CameraMove* move = CameraHolder->getComponent<CameraMove>()) move->SetCameraDefault();
    restoreHealth();
    if (hooks.setSkillDefault) hooks.setSkillDefault(*this);
    if (hooks.waveReset) hooks.waveReset(*this);
    if (hooks.setBulletDefault) hooks.setBulletDefault(*this);
    // The handle stays set after its routine ended, so every start after the first lowers the flag.
    if (CurrentCoroutineCamera) {
        // A wait left over from the previous start would raise the flag too early: with an 8
        // second wait begun 5 seconds ago, it would fire 3 seconds into the new battle.
        stopRoutine(CurrentCoroutineCamera);
        CameraIsBattlePoint = false;
    }
    CurrentCoroutineCamera = startRoutine(CameraPointCheck());
}

engine::Routine BattleManager::CameraPointCheck() {
    float wait = BattleValues::Instance ? BattleValues::Instance->cameraIsPointForTouchingActive : 8.0f;
    co_await engine::WaitForSeconds{wait};
    CameraIsBattlePoint = true;
}

// True handles the loss, false the continue after it. Neither branch changes TOBATTLE, so the
// battle still counts as running: the timer halts through ALIVE and picks up where it stopped, and
// GameFinish stays possible from the score panel.
void BattleManager::RewardVideoForGameContinues(bool _adsActive) {
    MenuManager* menu = MenuManager::Instance;
    if (_adsActive) {
        BattleHooks& hooks = battleHooks();
        // Both hooks are needed, because the count from the first bounds the random index handed
        // to the second.
        if (hooks.gameEndSoundCount && hooks.playGameEndSound)
            hooks.playGameEndSound(engine::random().range(0, hooks.gameEndSoundCount()));
        ALIVE = false;
        // False records the time but keeps it, so a run lost at 95 seconds continues from 95.
        CheckTimeScore(false);
        endSlowTime();
        if (menu) menu->UICreatePrefabs(static_cast<int>(UIPrefabNames::Score));
        return;
    }
    // Enemies go before the player is revived, so the continued run does not resume among those
    // that ended it.
    destroyEnemies();
    if (menu) menu->UIDestroyPrefabTransform();
    ALIVE = true;
    restoreHealth();
}

void BattleManager::GameFinish() {
    MenuManager* menu = MenuManager::Instance;
    // Only a running battle (fighting, or lost with the score panel open) can finish. A second finish
    // after the first (the score panel's close after a failed or skipped video) would otherwise store
    // "0:00.000" over the real last score, re-create the king and schedule a second ad.
    if (!menu || !menu->TOBATTLE) return;
    // Records the time first and then zeroes it for the next run, so this must happen once per
    // battle.
    CheckTimeScore(true);
    ALIVE = false;
    // Clearing this flag is what makes the check at the top turn away a second finish.
    menu->TOBATTLE = false;
    menu->UICreatePrefabs(static_cast<int>(UIPrefabNames::Score));
    destroyEnemies();
    menu->EXIT();
    startRoutine(ShowGameEndADS());
    endSlowTime();
}

// The hook is looked up after the wait, so one registered in the meantime is still used.
engine::Routine BattleManager::ShowGameEndADS() {
    float wait = BattleValues::Instance ? BattleValues::Instance->showAdsSecondAfterGameEnd : 1.0f;
    co_await engine::WaitForSeconds{wait};
    if (BattleHooks& hooks = battleHooks(); hooks.showAds) hooks.showAds(*this);
}

// Walks two levels: the children of SpawnParent are the spawn points, and their children are the
// enemies. Only the second level is destroyed, so the points remain for later waves.
void BattleManager::destroyEnemies() {
    engine::GameObject* parent = SpawnParent.get();
    if (!parent) return;
    for (engine::Transform* point : parent->transform().children())
        for (engine::Transform* enemy : point->children()) world().destroy(&enemy->gameObject());
}

// The rate and the time scale must be reset together, because timerStep multiplies by the rate. A
// rate of 4 left beside a time scale of 1 would count four seconds for each real one.
void BattleManager::endSlowTime() {
    slowTimeSkillActive = false;
    slowTimeRateSkill = 1;
    engine::Time::setTimeScale(1);
}

void BattleManager::restoreHealth() {
    if (playerHealth) playerHealth->CurrentHealth = PlayerHealthOnStart;
    if (updatePlayerHealthUI) updatePlayerHealthUI->UpdateHealthUI();
}

// PlayerHealthOnStart and the two stored rotations are exposed here, but awake overwrites them
// whenever the objects they are read from exist.
void BattleManager::reflect(engine::Reflector& r) {
    r.ref("Player", Player);
    r.field("PlayerHealthOnStart", PlayerHealthOnStart);
    r.ref("bulletManager", bulletManager);
    r.ref("SpawnParent", SpawnParent);
    r.ref("BulletButton", BulletButton);
    r.ref("SkillButton", SkillButton);
    r.ref("HealthPotButton", HealthPotButton);
    r.field("CurrentSkillIndex", CurrentSkillIndex);
    r.field("CurrentSkillTotal", CurrentSkillTotal);
    r.field("CurrentBulletIndex", CurrentBulletIndex);
    r.ref("CameraHolder", CameraHolder);
    r.field("CameraIsBattlePoint", CameraIsBattlePoint);
    r.field("startCameraRotation", startCameraRotation);
    r.field("bulletManagerRotation", bulletManagerRotation);
    r.field("deviceOrientationLandscape", deviceOrientationLandscape);
    r.field("landscapeFOVValue", landscapeFOVValue);
    r.field("portraitFOVValue", portraitFOVValue);
    r.ref("timerText", timerText);
    r.field("slowTimeSkillActive", slowTimeSkillActive);
    r.field("slowTimeRateSkill", slowTimeRateSkill);
    r.field("ALIVE", ALIVE);
    // Read-only view of the running survival time, for the automation.
    float seconds = secondsCount;
    // The reflector is given the local copy, so a write through it never reaches the running
    // timer.
    r.field("secondsCount", seconds);
}

}  // namespace game
