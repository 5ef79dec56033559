// Flight and landing of enemy shots.
#include "packages/ai/enemy_projectile.hpp"

#include "engine/core/world.hpp"
#include "engine/math/mathf.hpp"
#include "engine/time/time.hpp"
#include "packages/ai/player_damage.hpp"

namespace ai {

using engine::GameObject;

// Steers a shot toward an aim point and turns its arrival into a single damage call. launch sets
// the first aim point; update refreshes it while the target exists, so a lost target leaves the
// shot flying to the last known spot. Arrival goes through land, running out of lifetime does not,
// and both set landed_ so that later updates return at once.
void EnemyProjectile::launch() {
    if (GameObject* t = target.get()) aimPoint_ = t->transform().position() + engine::Vec3{0, aimHeight, 0};
    else aimPoint_ = transform().position() + transform().forward() * speed * maxLifetime;
    transform().lookAt(aimPoint_);
}

void EnemyProjectile::update() {
    if (landed_) return;
    const float dt = engine::Time::deltaTime();
    age_ += dt;
    engine::Vec3 here = transform().position();
    // Follows a moving target loosely: the aim point is refreshed, the shot keeps its pace.
    if (GameObject* t = target.get()) aimPoint_ = t->transform().position() + engine::Vec3{0, aimHeight, 0};
    // The step ends at the aim point instead of passing it: at speed 20 and dt 0.02 it covers at
    // most 0.4 m.
    engine::Vec3 next = engine::mathf::moveTowards(here, aimPoint_, speed * dt);
    if (next != here) transform().lookAt(next);
    transform().setPosition(next);
    if (engine::distance(next, aimPoint_) <= hitRadius) {
        land();
        return;
    }
    if (age_ >= maxLifetime) {
        landed_ = true;
        world().destroy(&gameObject());
    }
}

void EnemyProjectile::land() {
    landed_ = true;
    if (GameObject* t = target.get())
        if (auto* receiver = t->getComponent<PlayerDamage>()) receiver->SendPlayerDamage(damage, attacker.get());
    world().destroy(&gameObject());
}

void EnemyProjectile::reflect(engine::Reflector& r) {
    r.field("damage", damage);
    r.field("speed", speed);
    r.ref("target", target);
}

}  // namespace ai
