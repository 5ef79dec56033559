// The king's walk, events, cloaks and removal.
#include "game/menu/king_controller.hpp"

#include "engine/animation/animator.hpp"
#include "engine/app/log.hpp"
#include "engine/app/prefs.hpp"
#include "engine/app/services.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/math/mathf.hpp"
#include "engine/time/time.hpp"
#include "game/core/battle_hooks.hpp"
#include "game/core/pref_keys.hpp"
#include "game/menu/menu_manager.hpp"

namespace game {

namespace {
// Skill sound of the camera's move to battle.
constexpr int kCameraMoveSound = 0;
}  // namespace

void KingController::awake() {
    // The entrance clip names these operations; the animator on the king calls them.
    if (engine::Animator* anim = gameObject().getComponent<engine::Animator>()) {
        anim->addEventReceiver("KingRotate", [this] { KingRotate(); });
        anim->addEventReceiver("DeactiveSword", [this] { DeactiveSword(); });
        anim->addEventReceiver("CameraMoveStart", [this] { CameraMoveStart(); });
        anim->addEventReceiver("SpawnStart", [this] { SpawnStart(); });
    }
}

void KingController::start() {
    CloakControlQuaility();
    targetPos = transform().position() + engine::Vec3{0, 0, WalkDistance};
}

void KingController::update() {
    if (kingActive) KingPosition();
}

void KingController::KingPosition() {
    // A fraction of the remaining way per frame: he slows as he nears the goal and never arrives.
    transform().setPosition(
        engine::mathf::lerp(transform().position(), targetPos, engine::Time::deltaTime() * walkSpeed));
}

void KingController::KingRotate() {
    kingActive = true;
    transform().setEulerAngles(targetRot);
}

void KingController::DeactiveSword() {
    if (Sword1) Sword1->setActive(true);
    if (Sword2) Sword2->setActive(false);
}

void KingController::CameraMoveStart() {
    if (MenuManager* menu = MenuManager::Instance) menu->CameraStartMoveForBattle = true;
    if (BattleHooks& hooks = battleHooks(); hooks.playSkillSoundIndex) hooks.playSkillSoundIndex(kCameraMoveSound);
}

void KingController::SpawnStart() {
    if (MenuManager* menu = MenuManager::Instance) menu->SpawnEnemyForBattle = true;
}

engine::Routine KingController::DestroyKing(float _waitTime) {
    // The routine outlives this component when the king is replaced first, so nothing after the wait
    // may touch `this`: only the handle and the world.
    engine::Handle<engine::GameObject> king = &gameObject();
    engine::World* w = &world();
    co_await engine::WaitForSeconds{_waitTime};
    if (!king || king->destroyRequested()) {
        engine::log::info("DestroyKingErr");
        co_return;
    }
    w->destroy(king.get());
}

void KingController::CloakControlQuaility() {
    const bool high = engine::prefs().getInt(prefkeys::SettingQuality) == kQualityHigh;
    for (auto& cloak : cloakDinamic)
        if (cloak) cloak->setActive(high);
    for (auto& cloak : cloakStatic)
        if (cloak) cloak->setActive(!high);
}

void KingController::reflect(engine::Reflector& r) {
    bool active = kingActive;
    r.field("kingActive", active);
    engine::Vec3 pos = targetPos, rot = targetRot;
    r.field("targetPos", pos);
    r.field("targetRot", rot);
    r.field("walkSpeed", walkSpeed);
    r.field("WalkDistance", WalkDistance);
    r.ref("Sword1", Sword1);
    r.ref("Sword2", Sword2);
}

}  // namespace game
