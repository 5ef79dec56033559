// Assembling skeletons: the bone tree every kind shares, then each kind's gear.
#include "game/art/skeleton_art.hpp"

#include "engine/core/game_object.hpp"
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
namespace mg = engine::meshgen;

namespace {
constexpr Color kWhite{1, 1, 1, 1};

struct Rig {
    GameObject* hips;
    GameObject* chest;
    GameObject* head;
    GameObject* hand[2];  // left, right
    GameObject* upperArm[2];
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

Rig bones(GameObject& root, SkeletonNames kind, Color tint) {
    const float r = boneRadius(kind);
    Rig rig{};
    GameObject& hips = part(root, "Hips", rest::kHips);
    show(hips, sm::pelvis(), tint);
    GameObject& spine = part(hips, "Spine", rest::kSpine);
    show(spine, sm::spine(), tint);
    GameObject& chest = part(spine, "Chest", rest::kChest);
    show(chest, sm::ribcage(), tint);
    GameObject& head = part(chest, "Head", rest::kHead);
    show(head, sm::skull(), tint);
    const bool wizard = kind == SkeletonNames::WizardSkeleton;
    show(part(head, "Eyes", {}), sm::eyes(), wizard ? pal::kWizardGlow : pal::kEyeGlow, Surface::Glow);

    const Vec3 shoulders[2] = {rest::kShoulderL, rest::kShoulderR};
    const char* upperNames[2] = {"UpperArmL", "UpperArmR"};
    const char* foreNames[2] = {"ForearmL", "ForearmR"};
    const char* handNames[2] = {"HandL", "HandR"};
    for (int s = 0; s < 2; ++s) {
        const float side = s == 0 ? -1.0f : 1.0f;
        GameObject& upper = part(chest, upperNames[s], shoulders[s], {0, 0, side * rest::kArmRoll});
        show(upper, sm::limb(rest::kUpperArm, r), tint);
        GameObject& fore = part(upper, foreNames[s], {0, -rest::kUpperArm, 0}, {rest::kElbow, 0, 0});
        show(fore, sm::limb(rest::kForearm, r * 0.85f), tint);
        GameObject& hand = part(fore, handNames[s], {0, -rest::kForearm, 0});
        show(hand, sm::hand(), tint);
        rig.hand[s] = &hand;
        rig.upperArm[s] = &upper;
    }
    const Vec3 hipsAt[2] = {rest::kHipL, rest::kHipR};
    const char* thighNames[2] = {"ThighL", "ThighR"};
    const char* shinNames[2] = {"ShinL", "ShinR"};
    for (int s = 0; s < 2; ++s) {
        GameObject& thigh = part(hips, thighNames[s], hipsAt[s]);
        show(thigh, sm::limb(rest::kThigh, r * 1.15f), tint);
        GameObject& shin = part(thigh, shinNames[s], {0, -rest::kThigh, 0});
        show(shin, sm::shinAndFoot(rest::kShin, r), tint);
    }
    rig.hips = &hips;
    rig.chest = &chest;
    rig.head = &head;
    return rig;
}

// Gear hangs on the bones as its own parts, so it flies off with them.
void gear(GameObject& at, const char* name, MeshRef mesh, Vec3 pos = {}, Vec3 euler = {}, Color color = kWhite,
          Surface surface = Surface::Lit) {
    show(part(at, name, pos, euler), std::move(mesh), color, surface);
}

// Weapons are carried raised, above the head and shoulders, where a crowd does not hide them; and
// larger than life, so they read at the far end of the field.
void swordHand(const Rig& rig, float length) {
    GameObject& sword = part(*rig.hand[1], "Sword", {0, -0.06f, 0.02f}, {-75, 0, 0});
    sword.transform().setLocalScale({1.9f, 1.9f, 1.15f});
    show(sword, sm::sword(length), kWhite);
}
void spearHand(const Rig& rig, Color mark) {
    GameObject& spear = part(*rig.hand[1], "Spear", {0, -0.06f, 0.02f}, {-80, 0, 0});
    spear.transform().setLocalScale({1.8f, 1.8f, 1.15f});
    show(spear, sm::spear(), kWhite);
    GameObject& flag = part(spear, "Pennant", {0, 0, 1.45f});
    flag.transform().setLocalScale({1 / 1.8f, 1 / 1.8f, 1 / 1.15f});
    show(flag, pennant(), mark);
}

void dress(const Rig& rig, SkeletonNames kind) {
    const Color mark = kindColor(kind);
    switch (kind) {
        case SkeletonNames::StandartSkeleton:  // the plain one: bare bones and a rag
            gear(*rig.hips, "Loincloth", sm::loincloth());
            break;
        case SkeletonNames::SwordSkeleton:
            gear(*rig.hips, "Loincloth", sm::loincloth());
            gear(*rig.chest, "Tabard", tabard(), {0, 0.04f, 0}, {}, mark);
            gear(*rig.upperArm[1], "Pauldron", sm::pauldron(), {0.02f, 0.0f, 0});
            swordHand(rig, 0.85f);
            break;
        case SkeletonNames::ArcherSkeleton: {
            gear(*rig.hips, "Loincloth", sm::loincloth());
            GameObject& bow = part(*rig.hand[0], "Bow", {0, -0.05f, 0.03f});
            bow.transform().setLocalScale({1.6f, 1.6f, 1.6f});
            show(bow, sm::bow(), kWhite);
            gear(*rig.chest, "Quiver", sm::quiver(), {0.08f, 0.14f, -0.16f}, {0, 0, -25});
            gear(*rig.head, "Hood", sm::hood(), {}, {}, mark);
            gear(*rig.chest, "Tabard", tabard(), {0, 0.04f, 0}, {}, mark);
            break;
        }
        case SkeletonNames::SpearSkeleton:
            gear(*rig.hips, "Belt", sm::belt());
            gear(*rig.head, "Helm", sm::potHelm());
            gear(*rig.head, "Plume", plume(), {}, {}, mark);
            gear(*rig.chest, "Tabard", tabard(), {0, 0.04f, 0}, {}, mark);
            spearHand(rig, mark);
            break;
        case SkeletonNames::SwordAndShieldSkeleton:
            gear(*rig.hips, "Belt", sm::belt());
            gear(*rig.head, "Helm", sm::crestHelm());
            gear(*rig.head, "Plume", plume(), {}, {}, mark);
            swordHand(rig, 0.8f);
            break;
        case SkeletonNames::SpearAndShieldSkeleton:
            gear(*rig.hips, "Belt", sm::belt());
            gear(*rig.head, "Helm", sm::potHelm());
            gear(*rig.head, "Plume", plume(), {}, {}, mark);
            gear(*rig.upperArm[1], "Pauldron", sm::pauldron(), {0.02f, 0.0f, 0});
            spearHand(rig, mark);
            break;
        case SkeletonNames::WizardSkeleton:
            gear(*rig.hips, "Robe", sm::robe());
            gear(*rig.chest, "RobeTop", sm::robeTop());
            gear(*rig.head, "Hood", sm::hood());
            gear(*rig.hand[1], "Staff", sm::staff(), {0, -0.05f, 0.02f});
            gear(*rig.hand[1], "StaffOrb", sm::staffOrb(), {0, -0.05f, 0.02f}, {}, pal::kWizardGlow, Surface::Glow);
            break;
        case SkeletonNames::TITAN: {
            gear(*rig.hips, "Belt", sm::belt());
            gear(*rig.head, "Helm", sm::hornedHelm());
            gear(*rig.chest, "Tabard", tabard(), {0, 0.04f, 0}, {}, mark);
            gear(*rig.upperArm[0], "PauldronL", sm::pauldron(), {-0.02f, 0, 0}, {0, 0, 10});
            gear(*rig.upperArm[1], "PauldronR", sm::pauldron(), {0.02f, 0, 0}, {0, 0, -10});
            GameObject& axe = part(*rig.hand[1], "Axe", {0, -0.06f, 0.02f}, {-60, 0, 0});
            axe.transform().setLocalScale({1.3f, 1.3f, 1.3f});
            show(axe, sm::greatAxe(), kWhite);
            break;
        }
        case SkeletonNames::KING:
            gear(*rig.hips, "Belt", sm::belt());
            gear(*rig.head, "Crown", sm::skullCrown());
            gear(*rig.chest, "Cape", sm::cape(), {0, 0.3f, -0.12f});
            swordHand(rig, 1.0f);
            break;
    }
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
    Rig rig = bones(root, kind, tint);
    dress(rig, kind);
    addSkeletonMotion(root, kind);
    root.addComponent<NearLensFade>();
    root.addComponent<HitReporter>();
}

void buildBoxShieldVisual(GameObject& shield, Vec3 size) {
    show(shield, sm::boxShield(size), kWhite);
    // The band across its face in the bearer's colour, so two shielded kinds differ from the front.
    engine::Transform* bearer = shield.transform().parent();
    const SkeletonKind* kind = bearer ? bearer->gameObject().getComponent<SkeletonKind>() : nullptr;
    if (!kind) return;
    GameObject& band = part(shield, "Band", {0, size.y * 0.18f, size.z * 0.5f});
    show(band, shared("shieldBand", [] { return mg::box({1, 1, 1}); }), kindColor(kind->kind));
    band.transform().setLocalScale({size.x * 0.97f, size.y * 0.16f, 0.012f});
}

void buildSphereShieldVisual(GameObject& shield, float radius) {
    show(shield, sm::bubble(radius), {0.5f, 0.7f, 1.0f, 0.32f}, Surface::GlowGhost);
}

}  // namespace game::art
