// Placeholder meshes and colours of the battlefield, the gun and the king.
#include "game/scenes/scene_visuals.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/math/mat4.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_components.hpp"
#include "game/scenes/battlefield_layout.hpp"

namespace game::visuals {

namespace {
using engine::Color;
using engine::Vec3;

// Gives objects their look from generated primitives, each with a single flat colour. Shapes are
// first shifted into place inside the mesh, then handed to addMesh, which adds the renderer;
// aimTarget sets up its own because it needs other material settings. Most functions dress an
// object they are given, and king finds the parts of a finished rig by path. scenery differs in
// that it creates objects of its own, with colliders as well as meshes. Each call adds a new
// renderer, so an object should be dressed once.
void addMesh(engine::GameObject& o, engine::Mesh mesh, Color color) {
    auto* r = o.addComponent<engine::MeshRenderer>();
    r->mesh = engine::meshgen::share(std::move(mesh));
    r->material.color = color;
}

// A primitive placed inside an object's mesh.
engine::Mesh placed(const engine::Mesh& m, Vec3 offset, Vec3 euler = {}) {
    engine::Mesh out;
    // The offset goes into the mesh and leaves the object's transform alone, so a limb still turns
    // about its joint: an arm's capsule is centred 0.35 below the shoulder, and rotating the arm
    // swings it from there.
    out.append(m, engine::Mat4::trs(offset, engine::Quat::euler(euler), {1, 1, 1}));
    return out;
}

// A path that isn't found is skipped silently, so a renamed rig part simply stays without a mesh.
void addPart(engine::GameObject& king, const char* path, engine::Mesh mesh, Color color) {
    if (engine::Transform* t = king.transform().find(path)) addMesh(t->gameObject(), std::move(mesh), color);
}

constexpr Color kStone{0.42f, 0.40f, 0.38f, 1};
constexpr Color kDeadWood{0.30f, 0.24f, 0.18f, 1};
constexpr Color kRoyalRed{0.62f, 0.08f, 0.10f, 1};
constexpr Color kGold{0.86f, 0.70f, 0.22f, 1};
constexpr Color kSteel{0.70f, 0.72f, 0.76f, 1};
constexpr Color kSkin{0.86f, 0.68f, 0.55f, 1};

// `size` shapes only the collider, so it must be kept in step with the mesh by hand. `position` is
// the foot of the piece: the mesh should rise from y = 0, and the box is lifted by half its height
// to match, 1.75 for a wall 3.5 high.
void sceneryPiece(engine::GameObject& map, std::string name, Vec3 position, Vec3 size, float yaw, engine::Mesh mesh,
                  Color color) {
    engine::GameObject* o = map.world().createObject(std::move(name), &map.transform());
    o->tag = layout::kMapTag;
    o->layer = layout::kMapLayer;
    // A world position, set after parenting, so the coordinates below are those of the field
    // whatever the map's own transform is.
    o->transform().setPosition(position);
    o->transform().setEulerAngles({0, yaw, 0});
    addMesh(*o, std::move(mesh), color);
    auto* box = o->addComponent<engine::BoxCollider>();
    box->size = size;
    box->center = {0, size.y * 0.5f, 0};
}
}  // namespace

void ground(engine::GameObject& g) {
    addMesh(g, placed(engine::meshgen::plane(layout::kGroundSize.x, layout::kGroundSize.z, 16), {0, 0.0f, 0}),
            {0.33f, 0.36f, 0.24f, 1});
}

void scenery(engine::GameObject& map) {
    // Walls along both flanks, rocks and dead trees scattered between the king's walk and the spawn row.
    for (int side = -1; side <= 1; side += 2) {
        // Wall centres run from z = -20 to -95 in steps of 15. Each wall is 14 long, which leaves
        // gaps of 1 and makes each flank reach from -13 to -102.
        for (int i = 0; i < 6; ++i) {
            Vec3 size{2, 3.5f, 14};
            Vec3 pos{static_cast<float>(side) * 32.0f, 0, -20.0f - static_cast<float>(i) * 15.0f};
            sceneryPiece(map, "Wall", pos, size, 0, placed(engine::meshgen::box(size), {0, size.y * 0.5f, 0}), kStone);
        }
    }
    const Vec3 rocks[] = {{-9, 0, -38}, {11, 0, -47}, {-17, 0, -60}, {6, 0, -66}, {20, 0, -73}, {-4, 0, -95}};
    int n = 0;
    for (Vec3 p : rocks) {
        // The radius cycles through 0.9, 1.2 and 1.5. `n` has already moved on when the yaw below
        // uses it, so the first rock is turned 17 degrees and the sixth 102.
        float r = 0.9f + 0.3f * static_cast<float>(n++ % 3);
        // The sphere's centre is only 0.6 r up, which sinks its lowest 0.4 r below the foot. With
        // r = 0.9 the rock shows 1.44 high, while its box stops at 1.26.
        sceneryPiece(map, "Rock", p, {2 * r, 1.4f * r, 2 * r}, 17.0f * static_cast<float>(n),
                     placed(engine::meshgen::sphere(r, 10, 6), {0, 0.6f * r, 0}), kStone);
    }
    const Vec3 trees[] = {{-24, 0, -30}, {25, 0, -42}, {-26, 0, -70}, {24, 0, -88}, {-12, 0, -104}};
    for (Vec3 p : trees) {
        engine::Mesh tree = placed(engine::meshgen::cylinder(0.25f, 5, 8), {0, 2.5f, 0});
        // The branch joins the trunk's mesh, so a tree is one object with one colour. The collider
        // follows the trunk alone: it ends at x = 0.3, while the branch reaches about 1.24.
        tree.append(engine::meshgen::cylinder(0.12f, 2, 6),
                    engine::Mat4::trs({0.6f, 3.6f, 0}, engine::Quat::euler(0, 0, -40), {1, 1, 1}));
        sceneryPiece(map, "DeadTree", p, {0.6f, 5, 0.6f}, 0, std::move(tree), kDeadWood);
    }
}

void gun(engine::GameObject& g) {
    engine::Mesh m = placed(engine::meshgen::box({0.16f, 0.2f, 0.5f}), {0, 0, 0});
    // The cylinder stands along Y, so 90 degrees about X lays it along Z. It runs from z = 0.175
    // to 0.725 and thus starts inside the body, which ends at 0.25, leaving no gap.
    m.append(engine::meshgen::cylinder(0.05f, 0.55f, 10),
             engine::Mat4::trs({0, 0.03f, 0.45f}, engine::Quat::euler(90, 0, 0), {1, 1, 1}));
    addMesh(g, std::move(m), {0.25f, 0.22f, 0.2f, 1});
}

// Needs the rig to exist already. Offsets are measured from each part's joint: the head's ball
// spans 0 to 0.52 above its own, and the crown, at 0.46 to 0.64, overlaps its top.
void king(engine::GameObject& k) {
    addPart(k, "Rig/Body", placed(engine::meshgen::box({0.8f, 1.0f, 0.45f}), {0, 0.5f, 0}), kRoyalRed);
    addPart(k, "Rig/Body/Head", placed(engine::meshgen::sphere(0.26f, 12, 8), {0, 0.26f, 0}), kSkin);
    addPart(k, "Rig/Body/Head/Crown", placed(engine::meshgen::cylinder(0.2f, 0.18f, 10), {0, 0.55f, 0}), kGold);
    addPart(k, "Rig/Body/Head/Helm", placed(engine::meshgen::sphere(0.3f, 12, 8), {0, 0.34f, 0}), kSteel);
    for (const char* arm : {"Rig/Body/ArmL", "Rig/Body/ArmR"})
        addPart(k, arm, placed(engine::meshgen::capsule(0.11f, 0.8f, 8), {0, -0.35f, 0}), kRoyalRed);
    for (const char* leg : {"Rig/LegL", "Rig/LegR"})
        addPart(k, leg, placed(engine::meshgen::capsule(0.13f, 0.95f, 8), {0, -0.45f, 0}), {0.2f, 0.16f, 0.14f, 1});
    addPart(k, "Rig/Body/ArmR/Sword1", placed(engine::meshgen::box({0.06f, 0.06f, 1.1f}), {0, 0, 0.5f}), kSteel);
    addPart(k, "Rig/Body/Sword2", placed(engine::meshgen::box({0.06f, 1.0f, 0.06f}), {0, 0, 0}, {0, 0, 30}), kSteel);
    addPart(k, "Rig/Body/CloakDynamic", placed(engine::meshgen::box({0.9f, 1.5f, 0.05f}), {0, -0.2f, 0}), kRoyalRed);
    addPart(k, "Rig/Body/CloakStatic", placed(engine::meshgen::box({0.85f, 1.4f, 0.08f}), {0, -0.15f, 0}),
            {0.45f, 0.06f, 0.08f, 1});
}

void aimTarget(engine::GameObject& target) {
    auto* r = target.addComponent<engine::MeshRenderer>();
    r->mesh = engine::meshgen::share(engine::meshgen::sphere(0.25f, 10, 6));
    r->material.color = {1, 0.15f, 0.1f, 1};
    // Unlit, so the marker keeps the same red in light and in shade.
    r->material.unlit = true;
    r->castShadows = false;
}

void spawnPoint(engine::GameObject& point) {
    // Raised so that the disc, 0.05 thick, spans 0.005 to 0.055 above the point and doesn't lie in
    // the same plane as ground at that height.
    addMesh(point, placed(engine::meshgen::cylinder(1.2f, 0.05f, 16), {0, 0.03f, 0}), {0.2f, 0.05f, 0.25f, 1});
}

}  // namespace game::visuals
