// The menu manager's start-up, menu/battle switch, king and aiming mode, and its automation view.
#include "game/menu/menu_manager.hpp"

#include "engine/animation/animator.hpp"
#include "engine/app/prefs.hpp"
#include "engine/app/services.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/canvas.hpp"
#include "game/core/battle_hooks.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/pref_keys.hpp"
#include "game/menu/king_controller.hpp"

namespace game {

namespace {
// The frame rate the app asks for; the engine treats it as a request.
constexpr int kTargetFrameRate = 300;
// "SettingController" value meaning no aiming mode was chosen yet.
constexpr int kControllerNotChosen = 3;
// Seconds of game time an entering king lives.
constexpr float kEnteringKingSeconds = 13;
// Skill sound of the king's entrance.
constexpr int kKingEntranceSound = 1;
}  // namespace

// The order matters: the first-launch check sets FirstTime and the controller value that the panel
// check and GetSettings read afterwards, and UICreatePrefabs needs nothing but the scene's
// handles.
void MenuManager::awake() {
    Instance = this;
    engine::Time::setTargetFrameRate(kTargetFrameRate);
    engine::PrefStore& prefs = engine::prefs();
    // The stored mark is written at once, so later launches take the other branch and keep the
    // player's settings.
    if (prefs.getString(prefkeys::FIRSTTIME).empty()) {
        prefs.setString(prefkeys::FIRSTTIME, "1");
        FirstTime = true;
        prefs.setInt(prefkeys::SettingController, kControllerNotChosen);
    } else {
        FirstTime = false;
    }
    // Tests the stored value and not FirstTime, so the panel opens again on later launches for as
    // long as the value stays 3.
    if (prefs.getInt(prefkeys::SettingController) == kControllerNotChosen)
        UICreatePrefabs(static_cast<int>(UIPrefabNames::ChooseController));
    canvasScaler = gameObject().getComponent<engine::CanvasScaler>();
    GetSettings();
    showCanvases();
    // Puts the camera rig at the menu place in one step, without a glide. It is skipped when no
    // battle manager has registered itself by now.
    if (BattleManager* battle = BattleManager::Instance; battle && battle->CameraHolder && MenuCameraTransform)
        battle->CameraHolder->transform().setPosition(MenuCameraTransform->transform().position());
    KingCreate();
}

// A world torn down skips onDestroy; Instance must still never point at a dead component.
MenuManager::~MenuManager() { onDestroy(); }

// Can run twice, from the engine and again from the destructor. The comparison makes the second
// run harmless and leaves Instance alone if another manager has taken it over.
void MenuManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MenuManager::update() {
    BattleManager* battle = BattleManager::Instance;
    if (!canvasScaler) return;
    // Set again each frame, so turning the device takes effect without an event. With no battle
    // manager the portrait value applies.
    canvasScaler->matchWidthOrHeight =
        battle && battle->deviceOrientationLandscape ? CanvasSizeLandscape : CanvasSizePortrait;
}

// Writes the defaults on a first launch, then applies the stored quality. FirstTime is cleared
// here, so a later call applies the quality without resetting anything.
void MenuManager::GetSettings() {
    engine::PrefStore& prefs = engine::prefs();
    if (FirstTime) {
        FirstTime = false;
        prefs.setInt(prefkeys::SettingQuality, 2);
        prefs.setString(prefkeys::MusicSetting, "1");
        prefs.setString(prefkeys::SoundSetting, "1");
    }
    engine::services().setQualityLevel(prefs.getInt(prefkeys::SettingQuality));
}

void MenuManager::showCanvases() {
    if (BattleCanvas) BattleCanvas->setActive(TOBATTLE);
    if (MenuCanvas) MenuCanvas->setActive(!TOBATTLE);
}

// Replaces the king under KingStartTransform. TOBATTLE decides between a plain menu king and an
// entering one, so callers set it before the call.
void MenuManager::KingCreate() {
    engine::GameObject* place = KingStartTransform.get();
    if (!place) return;
    // Every child of the place is treated as an old king, so nothing else may be parented there.
    for (engine::Transform* child : place->transform().children()) world().destroy(&child->gameObject());
    if (!KingPrefab) return;
    engine::GameObject* king = world().instantiate(*KingPrefab, &place->transform());
    king_ = king;
    if (!TOBATTLE) return;
    // The entrance clip's events return through KingController, which sets
    // CameraStartMoveForBattle and SpawnEnemyForBattle on this manager.
    if (engine::Animator* anim = king->getComponent<engine::Animator>()) anim->setTrigger("Play");
    if (BattleHooks& hooks = battleHooks(); hooks.playSkillSoundIndex) hooks.playSkillSoundIndex(kKingEntranceSound);
    // Runs on the menu manager, so replacing the king early does not stop it (the routine copes).
    if (KingController* controller = king->getComponent<KingController>())
        startRoutine(controller->DestroyKing(kEnteringKingSeconds));
}

// Starts a battle from the menu, or again from GAMERESET. TOBATTLE is raised before KingCreate and
// SetController because both test it, and GameStart comes last, when the king, controls and
// canvases are in place.
void MenuManager::PLAY() {
    UIDestroyPrefabTransform();
    TOBATTLE = true;
    KingCreate();
    // Applies the saved aiming mode again now that TOBATTLE is true, since SetController leaves
    // the bullet target alone outside a battle.
    SetController(engine::prefs().getInt(prefkeys::SettingController));
    if (BattleCanvas) BattleCanvas->setActive(true);
    if (MenuCanvas) MenuCanvas->setActive(false);
    if (BattleManager* battle = BattleManager::Instance) battle->GameStart();
}

// Returns to the menu. Clearing the two flags set by the entrance events makes the next battle
// wait for its own king's events, and lowering TOBATTLE first gives KingCreate a king without
// entrance or timed removal.
void MenuManager::EXIT() {
    TOBATTLE = false;
    CameraStartMoveForBattle = false;
    SpawnEnemyForBattle = false;
    RewardVideoShowed = false;
    KingCreate();
    if (BattleCanvas) BattleCanvas->setActive(false);
    if (MenuCanvas) MenuCanvas->setActive(true);
}

// The running battle is finished before PLAY starts the next one, which also brings a new entering
// king.
void MenuManager::GAMERESET() {
    if (BattleManager* battle = BattleManager::Instance) battle->GameFinish();
    PLAY();
}

// Switches between swipe (0) and joystick (1). The index goes to TempController even when it is
// neither; SettingController is not written here.
void MenuManager::SetController(int _index) {
    engine::prefs().setInt(prefkeys::TempController, _index);
    // An index such as 3, not chosen yet, leaves the controls as they are: a battle started that
    // way keeps swipe, the default of SwipeActive.
    if (_index != 0 && _index != 1) return;
    SwipeActive = _index == 0;
    if (SwipeControl) SwipeControl->setActive(SwipeActive);
    if (JoystickControl) JoystickControl->setActive(!SwipeActive);
    if (!TOBATTLE) return;
    BattleManager* battle = BattleManager::Instance;
    // The bullet target is shown for the joystick and hidden for swipe. It is reached through a
    // hook, which may be unset or return null.
    if (BattleHooks& hooks = battleHooks(); battle && hooks.bulletTarget)
        if (engine::GameObject* target = hooks.bulletTarget(*battle)) target->setActive(!SwipeActive);
}

engine::GameObject* MenuManager::currentKing() const { return king_.get(); }

void MenuManager::URLPlayStore() { engine::services().openUrl(PlayStoreURL); }

void MenuManager::ShowRewardVideo() {
    if (BattleHooks& hooks = battleHooks(); hooks.showAdReward) hooks.showAdReward(*this);
}

void MenuManager::reflect(engine::Reflector& r) {
    r.ref("canvasScaler", canvasScaler);
    r.ref("BattleCanvas", BattleCanvas);
    r.ref("MenuCanvas", MenuCanvas);
    r.field("selectOptionImage", selectOptionImage);
    r.field("unSelectOptionImage", unSelectOptionImage);
    r.ref("JoystickControl", JoystickControl);
    r.ref("JoystickControlLANDSPACE", JoystickControlLANDSPACE);
    r.ref("SwipeControl", SwipeControl);
    r.field("SwipeActive", SwipeActive);
    r.ref("KingStartTransform", KingStartTransform);
    r.ref("MenuCameraTransform", MenuCameraTransform);
    r.ref("BattleCameraTransform", BattleCameraTransform);
    r.field("CameraMoveSpeed", CameraMoveSpeed);
    r.ref("DancePivotParent", DancePivotParent);
    // The automation gets the labels of the panel table, copied into a local list, not the
    // templates.
    std::vector<std::string> table;
    for (const UIPrefabs& e : UIPrefab) table.push_back(e.name);
    r.list("UIPrefab", table);
    r.ref("UIPrefabCreateTransform", UIPrefabCreateTransform);
    // Read-only view for the automation: the panels open now (closing ones left out).
    std::vector<std::string> open;
    if (engine::GameObject* parent = UIPrefabCreateTransform.get())
        for (engine::Transform* child : parent->transform().children())
            if (!child->gameObject().destroyRequested()) open.push_back(child->gameObject().name);
    r.list("openPanels", open);
    r.field("TOBATTLE", TOBATTLE);
    r.field("CameraStartMoveForBattle", CameraStartMoveForBattle);
    r.field("SpawnEnemyForBattle", SpawnEnemyForBattle);
    r.field("CanvasSizeLandscape", CanvasSizeLandscape);
    r.field("CanvasSizePortrait", CanvasSizePortrait);
    r.field("PlayStoreURL", PlayStoreURL);
    r.field("FirstTime", FirstTime);
    r.field("RewardVideoShowed", RewardVideoShowed);
}

}  // namespace game
