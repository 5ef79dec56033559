// The layer pairs the combat turns off.
#include "game/combat/combat_layers.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"

namespace game::combat {

// Switches off collision for four layer pairs in the world's physics; shields against player
// bullets is not among them, so this setup leaves bullets able to hit shields.
void configureCombatLayers(engine::World& world) {
    engine::PhysicsWorld& p = world.physics().backend();
    p.setLayerCollision(kPlayerBulletLayer, kPlayerBulletLayer, false);
    p.setLayerCollision(kShieldLayer, kBattlefieldLayer, false);
    p.setLayerCollision(kShieldLayer, kShieldLayer, false);
    p.setLayerCollision(kDebrisLayer, kPlayerBulletLayer, false);
}

}  // namespace game::combat
