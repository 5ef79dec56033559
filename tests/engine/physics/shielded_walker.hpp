// A shielded skeleton's make-up for the physics sync tests: a kinematic walker (a capsule on its
// feet) and, riding in its body 0.6 m in front, a plate with a solid box and a larger trigger box.
#pragma once

#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"

namespace engine::test {

inline constexpr int kWalkerLayer = 9;
inline constexpr int kPlateLayer = 10;

struct ShieldedWalker {
    GameObject* walker = nullptr;
    GameObject* plate = nullptr;
};

inline ShieldedWalker shieldedWalker(World& world, Transform* parent = nullptr) {
    ShieldedWalker w;
    w.walker = world.createObject("Walker", parent);
    w.walker->layer = kWalkerLayer;
    w.walker->addComponent<Rigidbody>()->isKinematic = true;
    auto* capsule = w.walker->addComponent<CapsuleCollider>();
    capsule->radius = 0.35f;
    capsule->height = 1.8f;
    capsule->center = {0, 0.9f, 0};
    w.plate = world.createObject("Plate", &w.walker->transform());
    w.plate->layer = kPlateLayer;
    w.plate->transform().setLocalPosition({0, 1, 0.6f});
    auto* solid = w.plate->addComponent<BoxCollider>();
    solid->size = {1, 1.2f, 0.12f};
    solid->partOfParentBody = true;
    auto* trigger = w.plate->addComponent<BoxCollider>();
    trigger->size = {1.6f, 1.8f, 0.8f};
    trigger->isTrigger = true;
    trigger->partOfParentBody = true;
    return w;
}

}  // namespace engine::test
