// Assembling skeletons: the bone tree every kind shares, then each kind's gear, as one layout of
// parts that every skeleton of a kind and tint draws from.
#include "game/art/skeleton_art.hpp"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/math/mat4.hpp"
#include "engine/math/quat.hpp"
#include "engine/render/posed_parts.hpp"
#include "engine/render/render_components.hpp"
#include "game/art/hit_feedback.hpp"
#include "game/art/mesh_kit.hpp"
#include "game/art/near_lens_fade.hpp"
#include "game/art/palette.hpp"
#include "game/art/skeleton_meshes.hpp"
#include "game/art/skeleton_motion.hpp"
#include "game/enemies/skeleton_kind.hpp"
#include "packages/hud/hud_marker.hpp"

namespace game::art {

namespace sm = skeleton_mesh;
namespace pal = palette;
using engine::GameObject;
using engine::PartsLayout;
namespace mg = engine::meshgen;

namespace {
constexpr Color kWhite{1, 1, 1, 1};

// Gear is baked into the mesh of the bone it rides on: a bone is one part and one draw however
// much it wears, and the gear still flies off with its bone at death. The vertex colours carry the
// bone's tint and the gear's own colours, so a dressed bone's material stays white.
struct Gear {
    MeshRef mesh;
    engine::Mat4 placement;  // in the bone's space
    Color color;
};

struct Bone {
    int part = -1;  // in the layout
    MeshRef mesh;   // the bare bone, tinted by its material
    std::vector<Gear> gear;
};

struct Rig {
    PartsLayout* layout = nullptr;
    Bone hips, spine, chest, head;
    Bone upperArm[2], forearm[2];  // left, right; each forearm carries its hand
    engine::Mat4 hand;              // the wrist in the forearm's space, where carried gear is held
    Bone thigh[2], shin[2];
};

// Bones thick enough to read as a figure at 25 m; thicker for the big kinds, so they read as heavy
// even before their scale.
float boneRadius(SkeletonNames kind) {
    return kind == SkeletonNames::TITAN || kind == SkeletonNames::KING ? 0.06f : 0.047f;
}

// Kind marks, white so the kind's colour tints them: a tabard over the ribs, a plume on the helm, a
// pennant under a spear's head.
MeshRef tabard() {
    return shared("tabard", [] {
        Mesh m;
        add(m, mg::box({0.34f, 0.44f, 0.03f}), {0, 0.0f, 0.14f});
        add(m, mg::box({0.34f, 0.44f, 0.03f}), {0, 0.0f, -0.14f});
        add(m, mg::box({0.36f, 0.05f, 0.3f}), {0, 0.21f, 0});  // over the shoulders
        return m;
    });
}
MeshRef plume() {
    return shared("plume", [] {
        Mesh m;
        add(m, mg::box({0.07f, 0.26f, 0.3f}), {0, 0.27f, -0.02f});
        return m;
    });
}
MeshRef pennant() {
    return shared("pennant", [] {
        Mesh m;
        add(m, mg::box({0.014f, 0.42f, 0.62f}), {0, -0.24f, 0});
        return m;
    });
}

// A part of the layout placed in its parent part (metres, Euler degrees), showing `mesh` as `surface`.
int addPart(PartsLayout& layout, const char* name, int parent, Vec3 at, Vec3 euler = {}, MeshRef mesh = {},
            Color color = kWhite, Surface surface = Surface::Lit) {
    return layout.add(name, parent, engine::PartPose::of(at, engine::Quat::euler(euler)), std::move(mesh),
                      surfaceMaterial(color, surface), castsShadow(surface));
}

Rig bones(PartsLayout& layout, SkeletonNames kind) {
    const float r = boneRadius(kind);
    Rig rig{};
    rig.layout = &layout;
    const int hips = addPart(layout, "Hips", -1, rest::kHips);
    rig.hips = {hips, sm::pelvis(), {}};
    const int spine = addPart(layout, "Spine", hips, rest::kSpine);
    rig.spine = {spine, sm::spine(), {}};
    const int chest = addPart(layout, "Chest", spine, rest::kChest);
    rig.chest = {chest, sm::ribcage(), {}};
    const int head = addPart(layout, "Head", chest, rest::kHead);
    rig.head = {head, sm::skull(), {}};
    // The eyes glow (unlit), so they are a part of their own.
    const bool wizard = kind == SkeletonNames::WizardSkeleton;
    addPart(layout, "Eyes", head, {}, {}, sm::eyes(), wizard ? pal::kWizardGlow : pal::kEyeGlow, Surface::Glow);

    const Vec3 shoulders[2] = {rest::kShoulderL, rest::kShoulderR};
    const char* upperNames[2] = {"UpperArmL", "UpperArmR"};
    const char* foreNames[2] = {"ForearmL", "ForearmR"};
    for (int s = 0; s < 2; ++s) {
        const float side = s == 0 ? -1.0f : 1.0f;
        const int upper = addPart(layout, upperNames[s], chest, shoulders[s], {0, 0, side * rest::kArmRoll});
        rig.upperArm[s] = {upper, sm::limb(rest::kUpperArm, r), {}};
        const int fore = addPart(layout, foreNames[s], upper, {0, -rest::kUpperArm, 0}, {rest::kElbow, 0, 0});
        rig.forearm[s] = {fore, sm::forearmAndHand(rest::kForearm, r * 0.85f), {}};
    }
    rig.hand = engine::Mat4::trs({0, -rest::kForearm, 0}, {}, {1, 1, 1});
    const Vec3 hipsAt[2] = {rest::kHipL, rest::kHipR};
    const char* thighNames[2] = {"ThighL", "ThighR"};
    const char* shinNames[2] = {"ShinL", "ShinR"};
    for (int s = 0; s < 2; ++s) {
        const int thigh = addPart(layout, thighNames[s], hips, hipsAt[s]);
        rig.thigh[s] = {thigh, sm::limb(rest::kThigh, r * 1.15f), {}};
        const int shin = addPart(layout, shinNames[s], thigh, {0, -rest::kThigh, 0});
        rig.shin[s] = {shin, sm::shinAndFoot(rest::kShin, r), {}};
    }
    return rig;
}

engine::Mat4 placement(Vec3 pos, Vec3 euler = {}, Vec3 scale = {1, 1, 1}) {
    return engine::Mat4::trs(pos, engine::Quat::euler(euler), scale);
}

void gear(Bone& at, MeshRef mesh, Vec3 pos = {}, Vec3 euler = {}, Color color = kWhite) {
    at.gear.push_back({std::move(mesh), placement(pos, euler), color});
}
// Gear held in a hand (0 left, 1 right), placed in the hand's space.
void held(Rig& rig, int side, MeshRef mesh, const engine::Mat4& inHand, Color color = kWhite) {
    rig.forearm[side].gear.push_back({std::move(mesh), rig.hand * inHand, color});
}

std::string colorKey(Color c) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f,%.4f,%.4f,%.4f", static_cast<double>(c.r), static_cast<double>(c.g),
                  static_cast<double>(c.b), static_cast<double>(c.a));
    return text;
}

// Every bone shows its mesh: a bare one tinted by its material, shared by every skeleton; a dressed
// one as the bone and its gear in one mesh, shared by every skeleton of the kind and tint.
void showBones(Rig& rig, SkeletonNames kind, Color tint) {
    Bone* all[] = {&rig.hips,        &rig.spine,      &rig.chest,      &rig.head,     &rig.upperArm[0],
                   &rig.upperArm[1], &rig.forearm[0], &rig.forearm[1],
                   &rig.thigh[0],    &rig.thigh[1],   &rig.shin[0],    &rig.shin[1]};
    for (Bone* b : all) {
        engine::PartSpec& part = rig.layout->part(static_cast<size_t>(b->part));
        if (b->gear.empty()) {
            part.mesh = b->mesh;
            part.material = surfaceMaterial(tint, Surface::Lit);
            continue;
        }
        const std::string key = "dressed:" + part.name + ":" + std::to_string(static_cast<int>(kind)) + ":" + colorKey(tint);
        part.mesh = shared(key, [b, tint] {
            Mesh m;
            m.append(*b->mesh, engine::Mat4::identity(), tint);
            for (const Gear& g : b->gear) m.append(*g.mesh, g.placement, g.color);
            return m;
        });
        part.material = surfaceMaterial(kWhite, Surface::Lit);
    }
}

// Weapons are carried raised, above the head and shoulders, where a crowd does not hide them; and
// larger than life, so they read at the far end of the field.
void swordHand(Rig& rig, float length) {
    held(rig, 1, sm::sword(length), placement({0, -0.06f, 0.02f}, {-75, 0, 0}, {1.9f, 1.9f, 1.15f}));
}
void spearHand(Rig& rig, Color mark) {
    const engine::Mat4 spear = placement({0, -0.06f, 0.02f}, {-80, 0, 0}, {1.8f, 1.8f, 1.15f});
    held(rig, 1, sm::spear(), spear);
    // The pennant hangs under the spear's head at its own size, not the spear's stretch.
    held(rig, 1, pennant(), spear * placement({0, 0, 1.45f}, {}, {1 / 1.8f, 1 / 1.8f, 1 / 1.15f}), mark);
}

// What hangs from the hips stays a part of its own: at death it falls away as a piece by itself.
void hipCloth(Rig& rig, const char* name, MeshRef mesh) { addPart(*rig.layout, name, rig.hips.part, {}, {}, std::move(mesh)); }

void dress(Rig& rig, SkeletonNames kind) {
    const Color mark = kindColor(kind);
    switch (kind) {
        case SkeletonNames::StandartSkeleton:  // the plain one: bare bones and a rag
            hipCloth(rig, "Loincloth", sm::loincloth());
            break;
        case SkeletonNames::SwordSkeleton:
            hipCloth(rig, "Loincloth", sm::loincloth());
            gear(rig.chest, tabard(), {0, 0.04f, 0}, {}, mark);
            gear(rig.upperArm[1], sm::pauldron(), {0.02f, 0.0f, 0});
            swordHand(rig, 0.85f);
            break;
        case SkeletonNames::ArcherSkeleton:
            hipCloth(rig, "Loincloth", sm::loincloth());
            held(rig, 0, sm::bow(), placement({0, -0.05f, 0.03f}, {}, {1.6f, 1.6f, 1.6f}));
            gear(rig.chest, sm::quiver(), {0.08f, 0.14f, -0.16f}, {0, 0, -25});
            gear(rig.head, sm::hood(), {}, {}, mark);
            gear(rig.chest, tabard(), {0, 0.04f, 0}, {}, mark);
            break;
        case SkeletonNames::SpearSkeleton:
            hipCloth(rig, "Belt", sm::belt());
            gear(rig.head, sm::potHelm());
            gear(rig.head, plume(), {}, {}, mark);
            gear(rig.chest, tabard(), {0, 0.04f, 0}, {}, mark);
            spearHand(rig, mark);
            break;
        case SkeletonNames::SwordAndShieldSkeleton:
            hipCloth(rig, "Belt", sm::belt());
            gear(rig.head, sm::crestHelm());
            gear(rig.head, plume(), {}, {}, mark);
            swordHand(rig, 0.8f);
            break;
        case SkeletonNames::SpearAndShieldSkeleton:
            hipCloth(rig, "Belt", sm::belt());
            gear(rig.head, sm::potHelm());
            gear(rig.head, plume(), {}, {}, mark);
            gear(rig.upperArm[1], sm::pauldron(), {0.02f, 0.0f, 0});
            spearHand(rig, mark);
            break;
        case SkeletonNames::WizardSkeleton:
            hipCloth(rig, "Robe", sm::robe());
            gear(rig.chest, sm::robeTop());
            gear(rig.head, sm::hood());
            held(rig, 1, sm::staff(), placement({0, -0.05f, 0.02f}));
            // The orb glows (unlit): a part of its own, at the staff's grip in the right hand.
            addPart(*rig.layout, "StaffOrb", rig.forearm[1].part, {0, -0.05f - rest::kForearm, 0.02f}, {}, sm::staffOrb(),
                    pal::kWizardGlow, Surface::Glow);
            break;
        case SkeletonNames::TITAN:
            hipCloth(rig, "Belt", sm::belt());
            gear(rig.head, sm::hornedHelm());
            gear(rig.chest, tabard(), {0, 0.04f, 0}, {}, mark);
            gear(rig.upperArm[0], sm::pauldron(), {-0.02f, 0, 0}, {0, 0, 10});
            gear(rig.upperArm[1], sm::pauldron(), {0.02f, 0, 0}, {0, 0, -10});
            held(rig, 1, sm::greatAxe(), placement({0, -0.06f, 0.02f}, {-60, 0, 0}, {1.3f, 1.3f, 1.3f}));
            break;
        case SkeletonNames::KING:
            hipCloth(rig, "Belt", sm::belt());
            gear(rig.head, sm::skullCrown());
            gear(rig.chest, sm::cape(), {0, 0.3f, -0.12f});
            swordHand(rig, 1.0f);
            break;
    }
}

// Every skeleton of a kind and tint draws from one layout, built the first time it is asked for.
engine::PartsLayoutRef skeletonLayout(SkeletonNames kind, Color tint) {
    static std::map<std::string, engine::PartsLayoutRef> made;
    const std::string key = std::to_string(static_cast<int>(kind)) + ":" + colorKey(tint);
    if (auto it = made.find(key); it != made.end()) return it->second;
    auto layout = std::make_shared<PartsLayout>();
    Rig rig = bones(*layout, kind);
    dress(rig, kind);
    showBones(rig, kind, tint);
    return made[key] = layout;
}
}  // namespace

Color kindColor(SkeletonNames kind) {
    switch (kind) {
        case SkeletonNames::StandartSkeleton: return {0.86f, 0.84f, 0.78f, 1};
        case SkeletonNames::SwordSkeleton: return {0.92f, 0.22f, 0.18f, 1};
        case SkeletonNames::ArcherSkeleton: return {0.36f, 0.82f, 0.28f, 1};
        case SkeletonNames::SpearSkeleton: return {1.0f, 0.45f, 0.05f, 1};
        case SkeletonNames::SwordAndShieldSkeleton: return {0.28f, 0.52f, 1.0f, 1};
        case SkeletonNames::SpearAndShieldSkeleton: return {0.15f, 0.85f, 0.85f, 1};
        case SkeletonNames::WizardSkeleton: return {0.72f, 0.38f, 1.0f, 1};
        case SkeletonNames::TITAN: return {1.0f, 0.35f, 0.68f, 1};
        case SkeletonNames::KING: return {1.0f, 0.84f, 0.2f, 1};
    }
    return {1, 1, 1, 1};
}

void buildSkeletonVisual(GameObject& root, SkeletonNames kind, Color tint) {
    if (auto* marker = root.getComponent<hud::HudMarker>()) marker->color = kindColor(kind);
    root.addComponent<engine::PosedParts>()->setLayout(skeletonLayout(kind, tint));
    addSkeletonMotion(root, kind);
    root.addComponent<NearLensFade>();
    root.addComponent<HitReporter>();
}

void buildBoxShieldVisual(GameObject& shield, Vec3 size) {
    // The band across its face in the bearer's colour, so two shielded kinds differ from the front;
    // painted into the shield's own mesh, so it goes wherever the shield goes.
    engine::Transform* bearer = shield.transform().parent();
    const SkeletonKind* kind = bearer ? bearer->gameObject().getComponent<SkeletonKind>() : nullptr;
    if (!kind) {
        show(shield, sm::boxShield(size), kWhite);
        return;
    }
    const Color band = kindColor(kind->kind);
    MeshRef plain = sm::boxShield(size);
    const std::string key = "bandedShield:" + colorKey({size.x, size.y, size.z, 1}) + ":" + colorKey(band);
    show(shield, shared(key, [plain, size, band] {
             Mesh m;
             m.append(*plain, engine::Mat4::identity());
             add(m, mg::box({1, 1, 1}), {0, size.y * 0.18f, size.z * 0.5f}, {}, {size.x * 0.97f, size.y * 0.16f, 0.012f}, band);
             return m;
         }),
         kWhite);
}

void buildSphereShieldVisual(GameObject& shield, float radius) {
    show(shield, sm::bubble(radius), {0.5f, 0.7f, 1.0f, 0.32f}, Surface::GlowGhost);
}

}  // namespace game::art
