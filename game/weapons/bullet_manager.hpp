// The player's gun: the bullet table, tap and automatic fire, and the random offer of special kinds.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/math/vec.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/weapons/bullet_data.hpp"
#include "game/weapons/bullet_names.hpp"
#include "game/weapons/bullet_state.hpp"

namespace game {

class BulletManager : public engine::Component {
    BS_COMPONENT(BulletManager)
public:
    using BulletNames = game::BulletNames;
    using BulletState = game::BulletState;
    using BulletEffect = game::BulletEffect;
    using BulletData = game::BulletData;

    // The result of the last tap ray cast; after a miss: the world origin, distance 0, no collider.
    struct TapHit {
        engine::Vec3 point{};
        float distance = 0;
        engine::Handle<engine::Collider> collider;
    };

    BulletNames currentBulletName = BulletNames::None;  // the kind last selected by BulletSetData
    std::optional<BulletData> currentBulletData;        // the entry firing uses
    std::optional<BulletData> nextBulletData;           // the offered entry while an offer is pending
    BulletNames nextBulletName = BulletNames::None;     // the offered kind; None when nothing is offered
    std::vector<BulletData> bulletDatas;                // the table of kinds
    engine::Handle<engine::GameObject> spawnPosition;   // muzzle: bullets appear at its world position
    float speed = 2600;                                 // force factor of each bullet's push
    BulletState fireRate = BulletState::END;            // tap-fire readiness
    float fireRateValue = 0.15f;                        // seconds, tap-fire cool-down
    float fireRateValueForJoystick = 0.3f;              // seconds between bursts of automatic fire
    engine::Handle<engine::GameObject> target;          // aim target of automatic fire
    float rotY = 2.3f;                                  // world units added to a far ground aim point
    float distanceX = 45;                               // ray distance from which that raise applies
    BulletEffect bulletEffect = BulletEffect::DEACTIVE;  // whether a special kind runs
    float _setBulletInSecond = 0;                       // seconds left of the running special kind

    void BulletSetData(BulletNames _bulletNames);
    void SetUIBullet(BulletNames _bulletNames);
    void SetBulletDefault();
    void SetRandomBullet();
    void BULLETSTARTFOMBUTTON();
    void FireOpen();
    void FireClose();
    engine::Routine FireOtomatic(float _waitTime);
    engine::Routine UIBulletUIEffectContinues();

    // Read-only views of the private state, for tools and tests.
    float nextFireSeconds() const { return nextFire; }
    const TapHit& lastHit() const { return hit; }
    // Projectiles sent out so far (every kind, tap and automatic fire); what answers a shot watches it.
    int bulletsFired() const { return bulletsFired_; }
    bool automaticFireHeld() const { return static_cast<bool>(coroutine); }

    void start() override;
    void update() override;
    void reflect(engine::Reflector& r) override;

private:
    void SetBulletRandomCounterEnd();
    void BulletPrepare(engine::GameObject& projectile);
    engine::Routine DoubleShotActive();
    engine::Vec3 aimPointFor(const TapHit& h) const;  // the rotY rule, no sideways offset
    void punchBulletButton();

    float nextFire = 0;                    // seconds of cool-down left
    TapHit hit;
    int bulletsFired_ = 0;
    engine::RoutineHandle coroutine;       // the running automatic-fire routine
    engine::RoutineHandle UIBulletButtonEffect;  // the running repeat-punch routine
};

}  // namespace game
