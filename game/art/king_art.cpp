// Modelling the king piece by piece on his rig.
#include "game/art/king_art.hpp"

#include <cmath>

#include "engine/app/log.hpp"
#include "engine/core/game_object.hpp"
#include "engine/math/mathf.hpp"
#include "game/art/cloth_sway.hpp"
#include "game/art/mesh_kit.hpp"
#include "game/art/palette.hpp"

namespace game::art {

namespace mg = engine::meshgen;
namespace pal = palette;
using engine::GameObject;

namespace {
// Builds the king's body, headgear, limbs, swords and cloaks from primitive shapes and hangs them
// on the named nodes of his rig. The mesh functions place and colour pieces in the local space of
// the node they dress, so their offsets count from that node's joint. dressKing walks the rig
// paths, hands the meshes to show with a white colour, and passes over a node the rig lacks after
// a warning. The moving cloak differs: it becomes a chain of nested strips whose objects are
// listed, top first, in a ClothSway component.
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kEye{0.12f, 0.10f, 0.10f, 1};
constexpr Color kArmor{0.60f, 0.62f, 0.68f, 1};
// The head is drawn larger than life, so the king reads from the far menu camera on a phone.
constexpr Vec3 kHeadScale{1.35f, 1.35f, 1.35f};

// A surface of revolution from (radius, height) pairs, bottom to top, flattened front to back.
Mesh lathe(std::initializer_list<engine::Vec2> profile, float depth, int segments = 16) {
    Mesh m;
    const std::vector<engine::Vec2> p(profile);
    // Neighbouring pairs make one frustum, so five points give four; fewer than two points give an
    // empty mesh.
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        // Stack frustums: each ring pair as a cone cut.
        const float r0 = p[i].x, r1 = p[i + 1].x, y0 = p[i].y, y1 = p[i + 1].y;
        Mesh ring = mg::cylinder(1, 1, segments);
        for (auto& v : ring.vertices) {
            // The unit cylinder is centred on y = 0, so the sign of y tells which end a vertex
            // belongs to and which radius and height it takes.
            const bool top = v.position.y > 0;
            const float r = top ? r1 : r0;
            v.position = {v.position.x * r, top ? y1 : y0, v.position.z * r * depth};
            // Nearly vertical normals keep their direction; the side ones are tilted by the slope.
            // From (0.32, 0) to (0.34, 0.25) the slope term is -0.02 / 0.25 = -0.08, so a side
            // that widens upward faces slightly down. Z is divided by depth because squashing a
            // surface turns its normals the other way. The 1e-3 floor avoids a division by zero
            // when two points share a height.
            if (std::fabs(v.normal.y) < 0.5f) v.normal = engine::Vec3{v.normal.x, (r0 - r1) / std::max(y1 - y0, 1e-3f), v.normal.z / depth}.normalized();
        }
        m.append(ring, engine::Mat4::identity());
    }
    return m;
}

MeshRef torso() {
    return shared("king.torso", [] {
        Mesh m = painted(lathe({{0.32f, 0}, {0.34f, 0.25f}, {0.38f, 0.6f}, {0.40f, 0.82f}, {0.2f, 1.0f}}, 0.68f), pal::kRoyalRed);
        add(m, mg::sphere(0.33f, 14, 10), {0, 0.62f, 0.06f}, {}, {1.05f, 0.75f, 0.62f}, kArmor);  // breastplate
        add(m, mg::box({0.12f, 0.7f, 0.02f}), {0, 0.35f, 0.245f}, {-4, 0, 0}, {1, 1, 1}, pal::kGold);   // tabard trim
        add(m, mg::cylinder(0.355f, 0.08f, 16), {0, 0.04f, 0}, {}, {1, 1, 0.7f}, pal::kLeather);        // belt
        add(m, mg::box({0.12f, 0.1f, 0.03f}), {0, 0.04f, 0.25f}, {}, {1, 1, 1}, pal::kGold);             // buckle
        add(m, mg::cylinder(0.3f, 0.12f, 16), {0, 0.92f, 0}, {}, {1.15f, 1, 0.85f}, pal::kErmine);      // fur collar
        // Eight dark spots, 45 degrees apart, on an ellipse of 0.35 by 0.26. The collar's own
        // half-widths are 0.345 and 0.255, so the spots sit on its surface; resize both together.
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * engine::mathf::kPi / 4;
            add(m, mg::sphere(0.018f, 4, 3), {0.35f * std::sin(a), 0.93f, 0.26f * std::cos(a)}, {}, {1, 1.6f, 1}, kEye);
        }
        add(m, mg::sphere(0.05f, 8, 6), {0, 0.72f, 0.27f}, {}, {1, 1, 0.4f}, pal::kGold);  // medallion
        add(m, mg::sphere(0.025f, 6, 4), {0, 0.72f, 0.29f}, {}, {1, 1, 1}, pal::kRuby);
        // The tabard's skirt down to the knees, with a gold hem.
        Mesh skirt = painted(lathe({{0.44f, -0.55f}, {0.38f, -0.25f}, {0.33f, 0}}, 0.7f), pal::kRoyalRed);
        m.append(skirt, engine::Mat4::identity());
        // The hem is a little wider and deeper than the skirt (at y = -0.5 its radius is 0.44
        // against 0.43), which keeps the gold outside the red instead of sharing its surface.
        add(m, lathe({{0.445f, -0.56f}, {0.44f, -0.5f}}, 0.71f), {}, {}, {1, 1, 1}, pal::kGold);
        return m;
    });
}

MeshRef head() {
    return shared("king.head", [] {
        Mesh m;
        // Modelled life size, scaled up at the end.
        add(m, mg::cylinder(0.1f, 0.14f, 10), {0, 0.05f, 0}, {}, {1, 1, 1}, pal::kSkin);
        add(m, mg::sphere(0.2f, 16, 12), {0, 0.24f, 0}, {}, {0.95f, 1.05f, 1}, pal::kSkin);
        // Moved back and up from the skull, so the face stays bare: the hair's front reaches z =
        // 0.168, the skin's 0.2.
        add(m, mg::sphere(0.208f, 16, 12), {0, 0.28f, -0.04f}, {}, {0.98f, 1.02f, 1}, pal::kBeard);  // hair
        add(m, mg::cone(0.17f, 0.36f, 12), {0, 0.05f, 0.11f}, {180, 0, 0}, {1, 1, 0.7f}, pal::kBeard);  // beard
        add(m, mg::sphere(0.13f, 12, 8), {0, 0.15f, 0.12f}, {}, {1.1f, 0.8f, 0.7f}, pal::kBeard);
        // The sign s mirrors both the x offset and the turn about Z, so the moustache and brows
        // slope in opposite directions on the two sides.
        for (float s : {-1.0f, 1.0f}) {
            add(m, mg::capsule(0.03f, 0.16f, 6), {0.07f * s, 0.17f, 0.19f}, {0, 0, 70 * s}, {1, 1, 1}, pal::kBeard);  // moustache
            add(m, mg::sphere(0.026f, 6, 4), {0.07f * s, 0.27f, 0.175f}, {}, {1, 1, 1}, kEye);                       // eyes
            add(m, mg::box({0.08f, 0.025f, 0.03f}), {0.075f * s, 0.31f, 0.175f}, {0, 0, -10 * s}, {1, 1, 1}, pal::kBeard);  // brows
            add(m, mg::sphere(0.04f, 6, 4), {0.2f * s, 0.24f, 0}, {}, {0.6f, 1, 1}, pal::kSkin);  // ears
        }
        add(m, mg::sphere(0.045f, 8, 6), {0, 0.23f, 0.2f}, {}, {1, 1.1f, 1}, pal::kSkin);  // nose
        // The scaling is about the origin at the neck, so the head grows up from its joint. The
        // crown and helm use the same factor and have to keep it to fit.
        return placed(m, {}, {}, kHeadScale);
    });
}

MeshRef crown() {
    return shared("king.crown", [] {
        Mesh m;
        add(m, mg::sphere(0.19f, 12, 6), {0, 0.43f, -0.02f}, {}, {1, 0.55f, 1}, pal::kDeepRed);  // velvet cap
        add(m, mg::cylinder(0.215f, 0.11f, 18), {0, 0.44f, -0.02f}, {}, {1, 1, 1}, pal::kGold);
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * engine::mathf::kPi / 4;
            // The points stand on a circle of 0.205, just inside the band's 0.215, and share its
            // centre at z = -0.02.
            const Vec3 at{0.205f * std::sin(a), 0.54f, 0.205f * std::cos(a) - 0.02f};
            add(m, mg::cone(0.045f, 0.14f, 4), at, {}, {1, 1, 1}, pal::kGold);
            add(m, mg::sphere(0.022f, 6, 4), at + Vec3{0, 0.08f, 0}, {}, {1, 1, 1}, pal::kGold);
        }
        add(m, mg::sphere(0.035f, 8, 6), {0, 0.44f, 0.2f}, {}, {1, 1, 0.6f}, pal::kRuby);
        // Measured from the band's centre, the side stones are at x = 0.12 and z = 0.18, a
        // distance of about 0.216, which puts them on its rim.
        add(m, mg::sphere(0.025f, 6, 4), {0.12f, 0.44f, 0.16f}, {}, {1, 1, 0.6f}, pal::kSapphire);
        add(m, mg::sphere(0.025f, 6, 4), {-0.12f, 0.44f, 0.16f}, {}, {1, 1, 0.6f}, pal::kSapphire);
        add(m, mg::cylinder(0.012f, 0.1f, 4), {0, 0.64f, -0.02f}, {}, {1, 1, 1}, pal::kGold);  // cross on top
        add(m, mg::box({0.08f, 0.02f, 0.02f}), {0, 0.66f, -0.02f}, {}, {1, 1, 1}, pal::kGold);
        return placed(m, {}, {}, kHeadScale);
    });
}

MeshRef helm() {
    return shared("king.helm", [] {
        Mesh m;
        add(m, mg::cylinder(0.235f, 0.34f, 16), {0, 0.25f, 0}, {}, {1, 1, 1}, kArmor);
        // The cylinder's top edge is at 0.25 + 0.17 = 0.42, so a flattened sphere centred there
        // closes it as a dome.
        add(m, mg::sphere(0.235f, 16, 8), {0, 0.42f, 0}, {}, {1, 0.5f, 1}, kArmor);
        add(m, mg::box({0.3f, 0.03f, 0.05f}), {0, 0.28f, 0.22f}, {}, {1, 1, 1}, kEye);       // visor slit
        // As deep as the visor slit but 0.005 further forward, so the gold bar shows across the
        // dark slit.
        add(m, mg::box({0.035f, 0.24f, 0.05f}), {0, 0.22f, 0.225f}, {}, {1, 1, 1}, pal::kGold);  // cross face
        add(m, mg::cylinder(0.245f, 0.06f, 16), {0, 0.44f, 0}, {}, {1, 1, 1}, pal::kGold);    // circlet
        for (int i = 0; i < 6; ++i) {
            const float a = static_cast<float>(i) * engine::mathf::kPi / 3;
            add(m, mg::cone(0.04f, 0.1f, 4), {0.24f * std::sin(a), 0.51f, 0.24f * std::cos(a)}, {}, {1, 1, 1}, pal::kGold);
        }
        add(m, mg::sphere(0.09f, 8, 6), {0, 0.56f, -0.05f}, {}, {0.6f, 1.2f, 1.6f}, pal::kRoyalRed);  // plume
        return placed(m, {}, {}, kHeadScale);
    });
}

// The origin is the shoulder and the arm hangs down -Y. No piece is shifted or turned sideways, so
// one mesh serves both arms. Neighbouring pieces overlap: the sleeve ends at -0.525, inside the
// elbow ball that reaches from -0.39 to -0.61.
MeshRef arm() {
    return shared("king.arm", [] {
        Mesh m;
        add(m, mg::sphere(0.19f, 12, 8), {0, 0.0f, 0}, {}, {1.1f, 0.62f, 1}, kArmor);  // pauldron, two plates
        add(m, mg::sphere(0.17f, 12, 6), {0, -0.09f, 0}, {}, {1.1f, 0.5f, 1}, kArmor);
        add(m, mg::cylinder(0.2f, 0.035f, 12), {0, -0.05f, 0}, {}, {1.05f, 1, 0.95f}, pal::kGold);
        add(m, mg::cylinder(0.1f, 0.45f, 10), {0, -0.3f, 0}, {}, {1, 1, 1}, pal::kRoyalRed);  // sleeve
        add(m, mg::sphere(0.11f, 10, 6), {0, -0.5f, 0}, {}, {1, 1, 1}, kArmor);          // elbow
        add(m, mg::cylinder(0.095f, 0.22f, 10), {0, -0.64f, 0}, {}, {1, 1, 1}, kArmor);  // bracer
        add(m, mg::box({0.13f, 0.13f, 0.15f}), {0, -0.8f, 0.01f}, {}, {1, 1, 1}, pal::kIron);  // gauntlet
        return m;
    });
}

MeshRef leg() {
    return shared("king.leg", [] {
        Mesh m;
        add(m, mg::cylinder(0.13f, 0.45f, 10), {0, -0.2f, 0}, {}, {1, 1, 1}, pal::kDeepRed);
        add(m, mg::sphere(0.12f, 10, 6), {0, -0.48f, 0.02f}, {}, {1, 0.9f, 1}, kArmor);  // knee
        add(m, mg::cylinder(0.11f, 0.36f, 10), {0, -0.68f, 0}, {}, {1, 1, 1}, kArmor);   // greave
        add(m, mg::box({0.17f, 0.12f, 0.32f}), {0, -0.89f, 0.06f}, {}, {1, 1, 1}, pal::kLeather);  // boot
        return m;
    });
}

// The grip is at the origin and the blade runs along +Z; the quarter turns about X lay the grip
// and the tip along that axis.
MeshRef drawnSword() {
    return shared("king.sword", [] {
        Mesh m;
        add(m, mg::cylinder(0.03f, 0.2f, 8), {0, 0, -0.02f}, {90, 0, 0}, {1, 1, 1}, pal::kLeather);
        add(m, mg::sphere(0.05f, 8, 6), {0, 0, -0.14f}, {}, {1, 1, 1}, pal::kGold);
        add(m, mg::box({0.34f, 0.05f, 0.06f}), {0, 0, 0.1f}, {}, {1, 1, 1}, pal::kGold);
        add(m, mg::box({0.09f, 0.02f, 1.05f}), {0, 0, 0.65f}, {}, {1, 1, 1}, pal::kSteel);
        // At 0.022 thick against the blade's 0.02, it stands 0.001 out of both faces and so stays
        // visible.
        add(m, mg::box({0.025f, 0.022f, 0.9f}), {0, 0, 0.6f}, {}, {1, 1, 1}, pal::kIron);  // fuller
        add(m, mg::cone(0.045f, 0.14f, 4), {0, 0, 1.23f}, {90, 0, 0}, {1, 0.3f, 1}, pal::kSteel);
        return m;
    });
}

// Unlike the drawn sword, this one stands along Y with the hilt up, and dressKing tilts it.
MeshRef sheathedSword() {
    return shared("king.scabbard", [] {
        Mesh m;
        add(m, mg::box({0.1f, 1.0f, 0.05f}), {0, -0.35f, 0}, {}, {1, 1, 1}, pal::kDarkWood);
        add(m, mg::box({0.11f, 0.06f, 0.06f}), {0, -0.82f, 0}, {}, {1, 1, 1}, pal::kGold);
        add(m, mg::box({0.11f, 0.06f, 0.06f}), {0, 0.12f, 0}, {}, {1, 1, 1}, pal::kGold);
        add(m, mg::box({0.3f, 0.05f, 0.06f}), {0, 0.18f, 0}, {}, {1, 1, 1}, pal::kGold);
        add(m, mg::cylinder(0.03f, 0.18f, 8), {0, 0.3f, 0}, {}, {1, 1, 1}, pal::kLeather);
        add(m, mg::sphere(0.05f, 8, 6), {0, 0.41f, 0}, {}, {1, 1, 1}, pal::kGold);
        return m;
    });
}

// A cloak sheet from y = top down to y = bottom, widening from topWidth to bottomWidth and curving back.
Mesh cloakSheet(float top, float bottom, float topWidth, float bottomWidth, float backAtTop, float backAtBottom) {
    Mesh sheet = mg::plane(1, 1, 6);
    // The flat sheet's x runs across the cloak and its z becomes the way down. Halfway down the
    // static cloak, t = 0.5 gives a width of 1.05, a height of -0.775 and 0.16 backward before the
    // bend.
    for (auto& v : sheet.vertices) {
        const float t = v.position.z + 0.5f;  // 0 top, 1 bottom
        const float w = topWidth + (bottomWidth - topWidth) * t;
        const float bend = std::cos(v.position.x * engine::mathf::kPi) * 0.08f * w;  // wraps round the back
        v.position = {v.position.x * w, top + (bottom - top) * t, -(backAtTop + (backAtBottom - backAtTop) * t) + bend};
        v.normal = {0, 0, 1};
    }
    return doubleSided(painted(sheet, pal::kDeepRed), pal::kRoyalRed);
}

MeshRef staticCloak() {
    return shared("king.cloakStatic", [] {
        Mesh m = cloakSheet(0.05f, -1.6f, 0.85f, 1.25f, 0.02f, 0.3f);
        // The hem repeats the sheet's bottom height and backward offset and is 0.01 longer than
        // its width, so a change to the sheet's numbers has to be made here too.
        add(m, mg::cylinder(0.035f, 1.26f, 8), {0, -1.6f, -0.3f}, {0, 0, 90}, {1, 1, 1}, pal::kErmine);  // fur hem
        add(m, mg::cylinder(0.07f, 0.8f, 10), {0, 0.06f, -0.02f}, {0, 0, 90}, {1, 1, 1}, pal::kErmine);
        return m;
    });
}

// The swinging cloak: four hinged strips, each modelled from its own hinge down.
constexpr int kStrips = 4;
// Four strips of 0.41 make 1.64, close to the 1.65 of the static cloak.
constexpr float kStripHeight = 0.41f;

MeshRef cloakStrip(int i) {
    // The key carries the index because the strips differ in width and trim.
    return shared("king.cloakStrip" + std::to_string(i), [i] {
        // A strip starts as wide as the one above ends: 0.85 to 0.95, then 0.95 to 1.05, and so on
        // to 1.25, the static cloak's bottom width.
        const float w0 = 0.85f + 0.1f * static_cast<float>(i), w1 = w0 + 0.1f;
        // The extra 0.02 reaches past the next hinge, so neighbouring strips overlap there. Both
        // backward offsets are 0, leaving the strip to hang straight from its hinge.
        Mesh m = cloakSheet(0.0f, -kStripHeight - 0.02f, w0, w1, 0.0f, 0.0f);
        if (i == 0) add(m, mg::cylinder(0.07f, 0.8f, 10), {0, 0.06f, -0.02f}, {0, 0, 90}, {1, 1, 1}, pal::kErmine);
        if (i == kStrips - 1)
            add(m, mg::cylinder(0.035f, w1 + 0.02f, 8), {0, -kStripHeight, 0}, {0, 0, 90}, {1, 1, 1}, pal::kErmine);
        return m;
    });
}

// Returns null for a missing node, and the callers skip it, so the rest of the king is still
// dressed.
GameObject* find(GameObject& king, const char* path) {
    engine::Transform* t = king.transform().find(path);
    if (!t) engine::log::warn(std::string("king art: the rig has no '") + path + "'; that part stays bare");
    return t ? &t->gameObject() : nullptr;
}

void dress(GameObject& king, const char* path, MeshRef mesh) {
    if (GameObject* o = find(king, path)) show(*o, std::move(mesh), kWhite);
}
}  // namespace

// The paths must match the rig's node names. Crown and helm, both swords and both cloaks are
// dressed alike; no choice between them is made here.
void dressKing(GameObject& king) {
    dress(king, "Rig/Body", torso());
    dress(king, "Rig/Body/Head", head());
    dress(king, "Rig/Body/Head/Crown", crown());
    dress(king, "Rig/Body/Head/Helm", helm());
    dress(king, "Rig/Body/ArmL", arm());
    dress(king, "Rig/Body/ArmR", arm());
    dress(king, "Rig/LegL", leg());
    dress(king, "Rig/LegR", leg());
    dress(king, "Rig/Body/ArmR/Sword1", drawnSword());
    // The scabbard gets a child object of its own, so its lift and its tilt of -28 degrees leave
    // the rig's node as it was.
    if (GameObject* s2 = find(king, "Rig/Body/Sword2")) {
        // Across the back, hilt over the right shoulder.
        GameObject& sheath = part(*s2, "Scabbard", {0, 0.2f, 0}, {0, 0, -28});
        show(sheath, sheathedSword(), kWhite);
    }
    dress(king, "Rig/Body/CloakStatic", staticCloak());
    if (GameObject* dyn = find(king, "Rig/Body/CloakDynamic")) {
        auto* sway = dyn->addComponent<ClothSway>();
        GameObject* parent = dyn;
        for (int i = 0; i < kStrips; ++i) {
            // The first strip hangs at the cloak's node and the others one strip height below
            // their parent, which puts the last hinge 1.23 down.
            GameObject& strip = part(*parent, "CloakStrip" + std::to_string(i), {0, i == 0 ? 0.0f : -kStripHeight, 0});
            show(strip, cloakStrip(i), kWhite);
            sway->strips.push_back(&strip);
            // Making this strip the parent of the next lets a turn at one hinge carry the strips
            // below it.
            parent = &strip;
        }
    }
}

}  // namespace game::art
