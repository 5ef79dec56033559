// The area bullet's one volume.
#include "game/weapons/bullet_nuke_area.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/combat/scene_queries.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/battle_values.hpp"
#include "game/weapons/bullet_settings.hpp"

namespace game {

// Sets the latch before any other check, so a first contact with something that is neither enemy
// nor ground uses up the only chance, and later contacts return at once.
void BulletNukeArea::onCollisionEnter(const engine::Collision& c) {
    if (createDamageArea) return;
    createDamageArea = true;
    const BattleValues* values = BattleValues::Instance;
    if (!c.gameObject || !values) return;
    if (!combat::tagContains(*c.gameObject, values->enemeyTag) && !combat::tagContains(*c.gameObject, values->mapTag))
        return;
    if (!AreaDamageBullet || !AreaDamageBullet->valid()) return;
    // Placed at the projectile's own position and rotation, not at the contact point held in the
    // collision.
    engine::GameObject* area =
        world().instantiate(*AreaDamageBullet, transform().position(), transform().rotation());
    if (BattleManager::Instance) BattleManager::Instance->SoundCheck(area);
    // The volume carries this projectile's values, whatever its template held.
    auto* settings = area->getComponent<BulletSettings>();
    // Reuses the settings the volume's template brought, or adds them. If the projectile has none
    // itself, the volume keeps the values it has.
    if (!settings) settings = area->addComponent<BulletSettings>();
    if (const auto* own = gameObject().getComponent<BulletSettings>()) {
        settings->Damage = own->Damage;
        settings->AreaDamageDistance = own->AreaDamageDistance;
    }
}

void BulletNukeArea::reflect(engine::Reflector& r) {
    // The reflector gets a local copy, so nothing written through it reaches the latch.
    bool made = createDamageArea;
    r.field("createDamageArea", made);
}

}  // namespace game
