// Physics layers of the combat objects, and which pairs of them never touch.
#pragma once

namespace engine {
class World;
}

namespace game::combat {

// Parts that fell off dead skeletons: outside the default look-ahead casts, so bullets fly through.
inline constexpr int kDebrisLayer = 2;
// The player's projectiles.
inline constexpr int kPlayerBulletLayer = 8;
// The ground, the scenery and the enemies: the layer tap fire casts against.
inline constexpr int kBattlefieldLayer = 9;
// Shields: hit by bullets, passed through by walking skeletons and by the ground.
inline constexpr int kShieldLayer = 10;

// Bullets fired together start inside each other and must not push each other apart; shields sit
// inside or against their skeletons and must not shove them.
void configureCombatLayers(engine::World& world);

}  // namespace game::combat
