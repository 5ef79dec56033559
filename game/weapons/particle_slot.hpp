// A projectile's effect field: a template until the projectile starts, then the instance made from it.
#pragma once

#include "engine/core/game_object.hpp"
#include "engine/core/template.hpp"

namespace game {

struct ParticleSlot {
    engine::TemplateRef prefab;                     // what scene data sets
    engine::Handle<engine::GameObject> instance;    // what the projectile made of it (empty before)

    bool hasPrefab() const { return prefab && prefab->valid(); }
};

}  // namespace game
