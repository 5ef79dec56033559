// Plain-mesh skeletons, shields and effects.
#include "game/combat/placeholder_visuals.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/math/mat4.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_components.hpp"

namespace game::combat::placeholder {

namespace {
using engine::Color;
using engine::Vec3;

// Builds the looks of skeletons, shields and projectiles from generated meshes and flat colours. A
// skeleton is assembled from child objects, one for each bone and weapon piece, while the other
// looks put a single mesh renderer on the given object. Both routes end in this helper, which
// hands the mesh over for sharing and returns the renderer so that the caller can adjust its
// material and shadows.
engine::MeshRenderer& addMesh(engine::GameObject& o, engine::Mesh mesh, Color color) {
    auto* r = o.addComponent<engine::MeshRenderer>();
    r->mesh = engine::meshgen::share(std::move(mesh));
    r->material.color = color;
    return *r;
}

// A bone: a child object placed at `at`, its mesh centred on the object so a falling part turns
// about its own middle.
void bone(engine::GameObject& root, const char* name, Vec3 at, Vec3 euler, engine::Mesh mesh, Color color) {
    // The parent is set at creation, so the local position and angles that follow are measured
    // from the skeleton's root.
    engine::GameObject* o = root.world().createObject(name, &root.transform());
    o->transform().setLocalPosition(at);
    o->transform().setLocalEulerAngles(euler);
    addMesh(*o, std::move(mesh), color);
}

constexpr Color kSteel{0.62f, 0.64f, 0.68f, 1};
constexpr Color kWood{0.40f, 0.28f, 0.16f, 1};
constexpr Color kGold{0.86f, 0.70f, 0.22f, 1};

// Adds the hand-held pieces as further bones, so they can fall off with the rest. Kinds with a
// shield share the case of their plain counterpart, because no shield is built here.
void weapon(engine::GameObject& root, SkeletonNames kind) {
    using engine::meshgen::box;
    using engine::meshgen::cylinder;
    switch (kind) {
        case SkeletonNames::SwordSkeleton:
        case SkeletonNames::SwordAndShieldSkeleton:
        case SkeletonNames::TITAN:
            // The blade is long in Y, and the 70 degree turn about X tips it forward until it
            // points mostly along +Z.
            bone(root, "Sword", {0.32f, 0.95f, 0.35f}, {70, 0, 0}, box({0.06f, 0.9f, 0.03f}), kSteel);
            break;
        case SkeletonNames::SpearSkeleton:
        case SkeletonNames::SpearAndShieldSkeleton:
            bone(root, "Spear", {0.32f, 1.0f, 0.3f}, {80, 0, 0}, cylinder(0.03f, 2.2f, 6), kWood);
            break;
        case SkeletonNames::ArcherSkeleton:
            bone(root, "Bow", {-0.3f, 1.1f, 0.25f}, {0, 0, 0}, cylinder(0.025f, 1.2f, 6), kWood);
            break;
        case SkeletonNames::WizardSkeleton:
            bone(root, "Staff", {0.32f, 0.9f, 0.2f}, {10, 0, 0}, cylinder(0.035f, 1.8f, 6), kWood);
            break;
        case SkeletonNames::KING:
            // The skull's top is at 1.68 + 0.15 = 1.83, and the crown, 0.14 high and centred at
            // 1.88, starts at 1.81, so it overlaps the head slightly instead of floating.
            bone(root, "Crown", {0, 1.88f, 0}, {}, cylinder(0.14f, 0.14f, 10), kGold);
            bone(root, "Sword", {0.32f, 0.95f, 0.35f}, {70, 0, 0}, box({0.07f, 1.1f, 0.03f}), kSteel);
            break;
        case SkeletonNames::StandartSkeleton:
            break;
    }
}
}  // namespace

void skeleton(engine::GameObject& root, SkeletonNames kind, Color tint) {
    using engine::meshgen::box;
    using engine::meshgen::capsule;
    using engine::meshgen::sphere;
    // Heights are centres above the feet: the pelvis spans 0.88 to 1.02, the ribs 1.06 to 1.54 and
    // the skull 1.53 to 1.83. Changing one size means moving its neighbours.
    bone(root, "Pelvis", {0, 0.95f, 0}, {}, box({0.34f, 0.14f, 0.2f}), tint);
    bone(root, "Ribs", {0, 1.3f, 0}, {}, box({0.38f, 0.48f, 0.22f}), tint);
    bone(root, "Skull", {0, 1.68f, 0.02f}, {}, sphere(0.15f, 10, 8), tint);
    // Left and right arms mirror each other, so both the x offset and the roll change sign.
    bone(root, "ArmL", {-0.27f, 1.22f, 0.05f}, {-10, 0, 8}, capsule(0.045f, 0.62f, 6), tint);
    bone(root, "ArmR", {0.27f, 1.22f, 0.05f}, {-10, 0, -8}, capsule(0.045f, 0.62f, 6), tint);
    bone(root, "LegL", {-0.1f, 0.46f, 0}, {}, capsule(0.055f, 0.9f, 6), tint);
    bone(root, "LegR", {0.1f, 0.46f, 0}, {}, capsule(0.055f, 0.9f, 6), tint);
    weapon(root, kind);
}

void glow(engine::GameObject& obj, float radius, Color color) {
    auto& r = addMesh(obj, engine::meshgen::sphere(radius, 8, 6), color);
    r.material.emissive = color;
    // Unlit and without a shadow, so the sphere looks like a light source and not like a lit ball.
    r.material.unlit = true;
    r.castShadows = false;
}

void trail(engine::GameObject& obj, float length, Color color) {
    engine::Mesh m;
    // The box is centred on its origin, so it is shifted back by half its length: a trail of
    // length 2 spans z from -2 to 0 and ends at the object.
    m.append(engine::meshgen::box({0.04f, 0.04f, length}), engine::Mat4::trs({0, 0, -length * 0.5f}, {}, {1, 1, 1}));
    // The base colour has a fixed alpha of 0.6 in place of the caller's, which is why the material
    // is marked transparent below.
    auto& r = addMesh(obj, std::move(m), {color.r, color.g, color.b, 0.6f});
    r.material.emissive = color;
    r.material.transparent = true;
    r.material.unlit = true;
    r.castShadows = false;
}

void arrow(engine::GameObject& obj) {
    engine::Mesh m;
    // Shaft and head are merged into one mesh. Both are made along Y and turned 90 degrees about X
    // to point along +Z.
    m.append(engine::meshgen::cylinder(0.015f, 0.8f, 6), engine::Mat4::trs({}, engine::Quat::euler(90, 0, 0), {1, 1, 1}));
    // The shaft ends at 0.8 / 2 = 0.4, so the head sits at 0.45, half its own length of 0.1
    // further on.
    m.append(engine::meshgen::cone(0.04f, 0.1f, 6), engine::Mat4::trs({0, 0, 0.45f}, engine::Quat::euler(90, 0, 0), {1, 1, 1}));
    addMesh(obj, std::move(m), {0.45f, 0.32f, 0.2f, 1});
}

void boxShield(engine::GameObject& obj, Vec3 size) { addMesh(obj, engine::meshgen::box(size), {0.45f, 0.3f, 0.16f, 1}); }

void sphereShield(engine::GameObject& obj, float radius) {
    auto& r = addMesh(obj, engine::meshgen::sphere(radius, 16, 12), {0.45f, 0.55f, 1.0f, 0.28f});
    // The low alpha of 0.28 shows only with this flag set; it keeps the skeleton inside visible.
    r.material.transparent = true;
    r.material.emissive = {0.1f, 0.15f, 0.4f, 1};
    r.castShadows = false;
}

}  // namespace game::combat::placeholder
