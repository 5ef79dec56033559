// Loading bullet kinds, tap fire, automatic fire and the special-kind offer of the gun.
#include "game/weapons/bullet_manager.hpp"

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/math/random.hpp"
#include "engine/render/render_components.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/widgets.hpp"
#include "game/audio/sound_effects.hpp"
#include "game/combat/scene_queries.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/battle_values.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/weapons/bullet_settings.hpp"

namespace game {

namespace {

// Tap fire casts against the battlefield's layer only: the ground and the enemies lie on layer 9.
constexpr uint32_t kTapLayerMask = 1u << 9;
constexpr float kTapRayLength = 100;  // world units

// The battle's slow-down factor; 1 without a battle manager, which leaves pushes and waits
// unscaled.
float slowRate() { return BattleManager::Instance ? BattleManager::Instance->slowTimeRateSkill : 1.0f; }

// Null without a battle manager or a button; the two image helpers pass that null on, and their
// callers test for it.
engine::Button* bulletButton() {
    return BattleManager::Instance ? BattleManager::Instance->BulletButton.get() : nullptr;
}

// The bullet button's own image (sprite and fill) and the image of its child at index 1 (sprite).
engine::Image* buttonImage() {
    engine::Button* b = bulletButton();
    return b ? b->gameObject().getComponent<engine::Image>() : nullptr;
}
engine::Image* buttonIconImage() {
    engine::Button* b = bulletButton();
    if (!b) return nullptr;
    // Index 1 is the second child, so the order of the button's children matters.
    engine::Transform* icon = b->transform().child(1);
    return icon ? icon->gameObject().getComponent<engine::Image>() : nullptr;
}

}  // namespace

// Loads the kind that currentBulletName holds at the start; if the table has no such entry, no
// data is loaded.
void BulletManager::start() { BulletSetData(currentBulletName); }

// Copies the matching entry, so a later edit of the table has no effect until the kind is loaded
// again. Without a match nothing changes; with duplicates the last one wins, as the loop runs on.
void BulletManager::BulletSetData(BulletNames _bulletNames) {
    for (const BulletData& entry : bulletDatas) {
        if (entry.bulletName != _bulletNames) continue;
        currentBulletName = _bulletNames;
        currentBulletData = entry;
        SetUIBullet(_bulletNames);
    }
}

// Shows the kind on the button and refills it to 1, the level from which SetBulletRandomCounterEnd
// drains it. SetRandomBullet also uses it to show an offer that is not loaded yet.
void BulletManager::SetUIBullet(BulletNames _bulletNames) {
    for (const BulletData& entry : bulletDatas) {
        if (entry.bulletName != _bulletNames) continue;
        if (engine::Image* img = buttonImage()) {
            img->setFillAmount(1);
            img->sprite = entry.sprite;
        }
        if (engine::Image* icon = buttonIconImage()) icon->sprite = entry.sprite;
    }
}

// Ends a running effect and an open offer together. Clearing nextBulletName also lets the punching
// routine end at its next check.
void BulletManager::SetBulletDefault() {
    bulletEffect = BulletEffect::DEACTIVE;
    nextBulletData.reset();
    nextBulletName = BulletNames::None;
    BulletSetData(BulletNames::Standart);
}

// Counts down the special kind and the cooldown, then handles a tap. Both countdowns stand still
// while TOBATTLE or CameraIsBattlePoint is false.
void BulletManager::update() {
    MenuManager* menu = MenuManager::Instance;
    BattleManager* battle = BattleManager::Instance;
    if (!menu || !battle || !menu->TOBATTLE || !battle->CameraIsBattlePoint) return;
    // Runs before the tap is handled, so a special kind whose time is already up is replaced
    // before this frame's shot.
    SetBulletRandomCounterEnd();

    const float dt = engine::Time::deltaTime();
    // The cooldown runs at the slowed rate: at 0.5, a fireRateValue of 1 lasts 2 seconds. END is
    // set on the update after nextFire has reached zero, not on the same one.
    if (nextFire > 0) nextFire -= dt * battle->slowTimeRateSkill;
    else fireRate = BulletState::END;

    // A press over the interface, such as on the bullet button, must not also fire at the
    // battlefield.
    if (!engine::input::mouseButtonDown(0) || !menu->SwipeActive || engine::isPointerOverUI()) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Ray ray = cam->screenPointToRay(engine::input::mousePosition());
    auto cast = world().physics().raycast(ray.origin, ray.direction, kTapRayLength, kTapLayerMask);
    if (!cast) {
        hit = TapHit{};  // a miss empties the stored hit: point at the origin, distance 0, no collider
        return;
    }
    hit = TapHit{cast->point, cast->distance, cast->collider};
    // The hit is stored even during the cooldown, so a follow-up bullet still waiting in
    // DoubleShotActive aims at the newest tap.
    if (fireRate == BulletState::START || !currentBulletData) return;
    fireRate = BulletState::START;
    nextFire = fireRateValue;
    // Aim points start at hit x plus angleBullets and step down by it: with 2, three bullets and a
    // hit at x 10, they are 12, 10 and 8. A single bullet therefore goes straight to the hit only
    // when angleBullets is 0.
    float offset = -currentBulletData->angleBullets;
    for (int i = 0; i < currentBulletData->bulletCount; ++i) {
        if (!currentBulletData->bulletPrefab || !spawnPosition) break;
        engine::GameObject* bullet =
            world().instantiate(*currentBulletData->bulletPrefab, spawnPosition->transform().position(), engine::Quat{});
        engine::Vec3 aim = aimPointFor(hit);
        // Only x is replaced, which keeps the lift that aimPointFor may have added to y.
        aim.x = hit.point.x - offset;
        bullet->transform().lookAt(aim);
        BulletPrepare(*bullet);
        offset += currentBulletData->angleBullets;
        // Started once per bullet, so a shot of three with a break time is followed by three more,
        // all aimed at the hit without the spread.
        startRoutine(DoubleShotActive());
    }
}

// Lifts the aim by rotY when the tap struck a collider matching mapTag at distanceX or farther
// along the camera's ray. Nearer taps and other colliders keep the exact point.
engine::Vec3 BulletManager::aimPointFor(const TapHit& h) const {
    engine::Vec3 aim = h.point;
    engine::Collider* c = h.collider.get();
    const BattleValues* values = BattleValues::Instance;
    if (h.distance >= distanceX && c && values && combat::tagContains(c->gameObject(), values->mapTag)) aim.y += rotY;
    return aim;
}

engine::Routine BulletManager::DoubleShotActive() {
    // A break time of 0 means the kind has no follow-up bullet.
    if (!currentBulletData || currentBulletData->bulletBreakTime == 0) co_return;
    co_await engine::WaitForSeconds{currentBulletData->bulletBreakTime};
    // The kind loaded and the hit stored now, not when the shot was fired.
    if (!currentBulletData || !currentBulletData->bulletPrefab || !spawnPosition) co_return;
    engine::GameObject* bullet =
        world().instantiate(*currentBulletData->bulletPrefab, spawnPosition->transform().position(), engine::Quat{});
    bullet->transform().lookAt(aimPointFor(hit));
    BulletPrepare(*bullet);
}

// Finishes a spawned projectile with its sound, damage and push. Call it after lookAt, because the
// push goes along the projectile's forward direction.
void BulletManager::BulletPrepare(engine::GameObject& projectile) {
    playShotSound(currentBulletName);
    // A projectile that already has BulletSettings keeps its own values; the table's damage and
    // reach go only to one without.
    if (!projectile.getComponent<BulletSettings>() && currentBulletData) {
        auto* settings = projectile.addComponent<BulletSettings>();
        settings->Damage = currentBulletData->bulletDamage;
        settings->AreaDamageDistance = currentBulletData->areaDamageDistance;
    }
    // The slow rate is read at launch, so a rate of 0.5 halves the push.
    if (auto* rb = projectile.getComponent<engine::Rigidbody>())
        rb->addForce(projectile.transform().forward() * speed * slowRate(), engine::ForceMode::Force);
    ++bulletsFired_;
}

// Does nothing while a routine is held, so repeated calls do not stack firing loops.
void BulletManager::FireOpen() {
    if (coroutine) return;
    coroutine = startRoutine(FireOtomatic(fireRateValueForJoystick));
}

// Without a held routine this changes nothing. The handle is cleared so that FireOpen can start
// again.
void BulletManager::FireClose() {
    if (coroutine) stopRoutine(coroutine);
    coroutine = {};
}

engine::Routine BulletManager::FireOtomatic(float _waitTime) {
    for (;;) {
        if (!MenuManager::Instance || !MenuManager::Instance->TOBATTLE) {
            // Stopped here, but this pass's burst still goes out; the routine ends at its next wait.
            stopRoutine(coroutine);
            coroutine = {};
        }
        if (currentBulletData) {
            float offset = -currentBulletData->angleBullets;
            // The loaded kind is tested on each pass because it can change during the pause below;
            // the rest of the burst then uses the new kind's count and spacing.
            for (int i = 0; currentBulletData && i < currentBulletData->bulletCount; ++i) {
                if (!currentBulletData->bulletPrefab || !spawnPosition || !target) break;
                engine::GameObject* bullet = world().instantiate(*currentBulletData->bulletPrefab,
                                                                 spawnPosition->transform().position(), engine::Quat{});
                engine::Vec3 t = target->transform().position();
                // The same spread as tap fire, but around the target's position at this moment, so
                // later bullets of a paused burst follow a moving target.
                bullet->transform().lookAt({t.x - offset, t.y, t.z});
                BulletPrepare(*bullet);
                offset += currentBulletData->angleBullets;
                // Without a break time the whole burst leaves in one frame. With one, the pause
                // also follows the last bullet and so lengthens the gap to the next burst.
                if (currentBulletData->bulletBreakTime != 0)
                    co_await engine::WaitForSeconds{currentBulletData->bulletBreakTime};
            }
        }
        // Dividing stretches the wait as the rate falls: 0.3 seconds at rate 0.5 becomes 0.6. This
        // wait also hands control back on every pass, without which the endless loop would block
        // the game.
        co_await engine::WaitForSeconds{_waitTime / slowRate()};
    }
}

void BulletManager::punchBulletButton() {
    if (BattleManager::Instance && bulletButton())
        startRoutine(BattleManager::Instance->UIEffect(&bulletButton()->gameObject()));
}

// May put a special kind on offer; it is loaded only when BULLETSTARTFOMBUTTON takes it. While a
// special kind is active no offer is made.
void BulletManager::SetRandomBullet() {
    if (bulletEffect == BulletEffect::ACTIVE) return;
    const BattleValues* values = BattleValues::Instance;
    const int chance = values ? values->setRandomBulletChance : 30;
    // With a chance of 30, draws from 0 to 29 go on and higher ones stop here.
    if (engine::random().range(0, 100) >= chance) return;
    punchBulletButton();
    // The draw is an enum value, not a table index, and starting at 1 keeps value 0 out of it. A
    // value without an entry makes no offer.
    const auto drawn = static_cast<BulletNames>(engine::random().range(1, static_cast<int>(bulletDatas.size())));
    for (const BulletData& entry : bulletDatas) {
        if (entry.bulletName != drawn) continue;
        nextBulletName = drawn;
        nextBulletData = entry;
        SetUIBullet(drawn);
        // A new offer replaces the last one, so the old routine is stopped first; otherwise two
        // would punch the button side by side.
        if (UIBulletButtonEffect) stopRoutine(UIBulletButtonEffect);
        UIBulletButtonEffect = startRoutine(UIBulletUIEffectContinues());
    }
}

engine::Routine BulletManager::UIBulletUIEffectContinues() {
    while (nextBulletName != BulletNames::None) {
        const BattleValues* values = BattleValues::Instance;
        co_await engine::WaitForSeconds{values ? values->UIEffectCountiuesWaitTime : 3.0f};
        // The punch comes before the check, so one last punch can follow the end of an offer.
        punchBulletButton();
    }
}

// Turns the offer into the loaded kind and starts its time. Without an offer it only stops the
// punching.
void BulletManager::BULLETSTARTFOMBUTTON() {
    if (UIBulletButtonEffect) stopRoutine(UIBulletButtonEffect);
    if (nextBulletName == BulletNames::None) return;
    punchBulletButton();
    bulletEffect = BulletEffect::ACTIVE;
    // Taken before the offer is cleared, or there would be nothing left to load.
    currentBulletData = nextBulletData;
    nextBulletData.reset();
    nextBulletName = BulletNames::None;
    _setBulletInSecond = currentBulletData ? currentBulletData->effectDuration : 0;
}

void BulletManager::SetBulletRandomCounterEnd() {
    if (bulletEffect == BulletEffect::DEACTIVE) return;
    // Tested before counting, so the kind stays loaded through the frame in which its time runs
    // out and Standart returns on the next update.
    if (_setBulletInSecond <= 0) {
        bulletEffect = BulletEffect::DEACTIVE;
        BulletSetData(BulletNames::Standart);
        return;
    }
    const float step = engine::Time::deltaTime() * slowRate();
    _setBulletInSecond -= step;
    // Each step takes its share of the duration off the fill: with 10 seconds, a step of 0.5
    // removes 0.05. A duration of 0 is skipped, as it would divide by zero.
    if (engine::Image* img = buttonImage(); img && currentBulletData && currentBulletData->effectDuration != 0)
        img->setFillAmount(img->fillAmount() - (1.0f / currentBulletData->effectDuration) * step);
}

void BulletManager::reflect(engine::Reflector& r) {
    r.enumField("currentBulletName", currentBulletName, bulletNameText(currentBulletName));
    r.enumField("nextBulletName", nextBulletName, bulletNameText(nextBulletName));
    r.field("speed", speed);
    int readiness = static_cast<int>(fireRate);
    r.enumValue("fireRate", readiness, fireRate == BulletState::START ? "START" : "END");
    r.field("fireRateValue", fireRateValue);
    r.field("fireRateValueForJoystick", fireRateValueForJoystick);
    r.field("rotY", rotY);
    r.field("distanceX", distanceX);
    int effect = static_cast<int>(bulletEffect);
    r.enumValue("bulletEffect", effect, bulletEffect == BulletEffect::ACTIVE ? "ACTIVE" : "DEACTIVE");
    r.field("_setBulletInSecond", _setBulletInSecond);
    float cooldown = nextFire;
    r.field("nextFire", cooldown);
    // The loaded entry is shown by its label, which is empty when nothing is loaded.
    std::string loaded = currentBulletData ? currentBulletData->bulletListName : std::string();
    r.field("currentBulletData", loaded);
    r.ref("spawnPosition", spawnPosition);
    r.ref("target", target);
    engine::Vec3 hitPoint = hit.point;  // where the last tap's ray met the battlefield (origin after a miss)
    r.field("hitPoint", hitPoint);
    bool automaticFire = automaticFireHeld();
    r.field("automaticFire", automaticFire);
}

}  // namespace game
