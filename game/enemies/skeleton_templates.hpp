// Skeleton templates built from the catalogue: body, agent, hit handling, marker, shields and looks.
#pragma once

#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/template.hpp"
#include "engine/math/vec.hpp"
#include "game/enemies/skeleton_catalogue_file.hpp"
#include "game/enemies/wave_records.hpp"

namespace game {

struct SkeletonTemplateContext {
    engine::Handle<engine::GameObject> player;           // what the agents walk to and attack
    std::vector<std::vector<engine::Vec3>> paths;        // per spawn point: world waypoints to the player
    engine::TemplateRef arrow;                           // archer shots
    engine::TemplateRef spark;                           // wizard shots
    engine::TemplateRef shieldBreak;                     // a breaking wizard shield's explosion
};

// One template: the skeleton of `kind` with look `variant` walking from spawn point `point`.
// A wizard is a container whose first child is the skeleton (agent and SkeletonManager) carrying
// its sphere shield; every other kind is one object. Enemies are tagged "Respawn", on layer 9.
// How a skeleton's animator plays in a horde: off-screen ones write no pose, far ones every other
// frame, and the pose goes to the renderer without passing through every bone's Transform.
void configureCrowdAnimation(engine::GameObject& skeleton);

engine::TemplateRef makeSkeletonTemplate(const SkeletonKindSpec& kind, const SkeletonVariantSpec& variant,
                                         size_t point, const SkeletonTemplateContext& context);

// The spawner's catalogue: for every kind, per spawn point, a template per look.
std::vector<SkeletonType> buildSkeletonCatalogue(const std::vector<SkeletonKindSpec>& kinds,
                                                 const SkeletonTemplateContext& context);

}  // namespace game
