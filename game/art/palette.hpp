// The game's colours in one place, so every piece of art shares one look: dusk light, weathered
// stone, dead wood, pale bone, royal red and gold, cold magic.
#pragma once

#include "engine/math/vec.hpp"

namespace game::art::palette {

using engine::Color;

// Bones (multiplied with each skeleton's own tint).
inline constexpr Color kBone{0.93f, 0.90f, 0.82f, 1};
// Between 76% and 80% of kBone per channel, with blue cut the most, so it reads as the same bone,
// darker and slightly warmer. Change the two together.
inline constexpr Color kBoneShade{0.74f, 0.70f, 0.62f, 1};
// Differs from kTwinRed only in blue, 0.12 against 0.28, so the two are easily confused on screen.
inline constexpr Color kEyeGlow{1.0f, 0.42f, 0.12f, 1};
inline constexpr Color kWizardGlow{0.55f, 0.75f, 1.0f, 1};

// Metals, wood, cloth.
inline constexpr Color kIron{0.46f, 0.47f, 0.50f, 1};
inline constexpr Color kSteel{0.74f, 0.76f, 0.80f, 1};
inline constexpr Color kRust{0.52f, 0.32f, 0.20f, 1};
// Also colours the new-best label over the score panel, so a change here reaches the interface
// too.
inline constexpr Color kGold{0.95f, 0.74f, 0.24f, 1};
inline constexpr Color kWood{0.46f, 0.31f, 0.18f, 1};
inline constexpr Color kDarkWood{0.28f, 0.19f, 0.12f, 1};
inline constexpr Color kLeather{0.36f, 0.24f, 0.15f, 1};
inline constexpr Color kRag{0.30f, 0.27f, 0.24f, 1};
inline constexpr Color kRoyalRed{0.66f, 0.08f, 0.10f, 1};
inline constexpr Color kDeepRed{0.40f, 0.04f, 0.07f, 1};
inline constexpr Color kErmine{0.95f, 0.94f, 0.90f, 1};
inline constexpr Color kRobe{0.32f, 0.20f, 0.52f, 1};
inline constexpr Color kRuby{0.90f, 0.10f, 0.18f, 1};
inline constexpr Color kSapphire{0.20f, 0.45f, 1.0f, 1};
inline constexpr Color kSkin{0.88f, 0.70f, 0.56f, 1};
inline constexpr Color kBeard{0.82f, 0.80f, 0.76f, 1};

// Battlefield.
inline constexpr Color kGrass{0.36f, 0.42f, 0.24f, 1};
inline constexpr Color kDryGrass{0.52f, 0.50f, 0.30f, 1};
inline constexpr Color kDirt{0.45f, 0.36f, 0.26f, 1};
inline constexpr Color kMud{0.32f, 0.26f, 0.20f, 1};
inline constexpr Color kStone{0.54f, 0.52f, 0.50f, 1};
inline constexpr Color kDarkStone{0.36f, 0.35f, 0.36f, 1};
// Within 0.02 of kGrass in every channel; it stands out against kStone, not against grass.
inline constexpr Color kMoss{0.34f, 0.42f, 0.22f, 1};
inline constexpr Color kHill{0.30f, 0.34f, 0.26f, 1};
// Each channel lies between kHill and kFog, and blue takes the lead from green, which makes the
// hill look hazier and more distant.
inline constexpr Color kFarHill{0.40f, 0.44f, 0.46f, 1};
inline constexpr Color kFire{1.0f, 0.55f, 0.15f, 1};

// Light.
inline constexpr Color kSun{1.0f, 0.88f, 0.72f, 1};
// Led by blue and brighter than kAmbientGround, which is led by red; the contrast separates upward
// light from downward light by hue as well as strength.
inline constexpr Color kAmbientSky{0.52f, 0.56f, 0.66f, 1};
inline constexpr Color kAmbientGround{0.30f, 0.25f, 0.20f, 1};
inline constexpr Color kFog{0.70f, 0.66f, 0.64f, 1};
inline constexpr Color kSkyTop{0.30f, 0.40f, 0.62f, 1};

// Effects.
inline constexpr Color kBulletGold{1.0f, 0.80f, 0.30f, 1};
inline constexpr Color kNukeGreen{0.45f, 1.0f, 0.35f, 1};
inline constexpr Color kSpreadBlue{0.45f, 0.80f, 1.0f, 1};
inline constexpr Color kTwinRed{1.0f, 0.42f, 0.28f, 1};
// Shares red and blue with kSpreadBlue; only green, 0.62 against 0.80, tells them apart.
inline constexpr Color kShieldBlue{0.45f, 0.62f, 1.0f, 1};
inline constexpr Color kWizardSpark{0.75f, 0.45f, 1.0f, 1};

// Interface.
inline constexpr Color kPanel{0.13f, 0.11f, 0.10f, 0.92f};
inline constexpr Color kPanelEdge{0.80f, 0.62f, 0.28f, 1};
inline constexpr Color kButton{0.56f, 0.14f, 0.12f, 1};
inline constexpr Color kButtonLight{0.82f, 0.26f, 0.18f, 1};
inline constexpr Color kIconInk{0.98f, 0.95f, 0.88f, 1};

}  // namespace game::art::palette
