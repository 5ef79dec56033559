// Modelling of the bone parts and skeleton gear from primitives.
#include "game/art/skeleton_meshes.hpp"

#include <cmath>
#include <string>

#include "engine/math/mathf.hpp"
#include "game/art/palette.hpp"

namespace game::art::skeleton_mesh {

namespace mg = engine::meshgen;
namespace pal = palette;

namespace {
// Builds the skeletons' bone and gear meshes from spheres, boxes, cylinders and cones, with shades
// and gear colours held in the vertices. Each mesh function hands a key and a builder to shared(),
// and the sizes a builder captures go into its key, because the key is what tells one shape from
// another. Bones are modelled in the space of the joint they hang from, limbs running down -Y.
// Sword, spear and axe have the grip at the origin and run along +Z, while staff and bow stand
// along Y. Many offsets repeat the rest positions in skeleton_art.hpp, so the two must change
// together.
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kSocket{0.16f, 0.12f, 0.10f, 1};
// Bones are white in the mesh; these shades give them form under any tint.
constexpr Color kJoint{0.86f, 0.84f, 0.78f, 1};

// std::to_string prints six decimals, so limb(0.29, 0.047) gets "limb:0.290000:0.047000", and
// sizes that differ only beyond the sixth decimal share a mesh. The name keeps shapes of equal
// size apart.
std::string key(const char* name, float a, float b = 0) {
    return std::string(name) + ":" + std::to_string(a) + ":" + std::to_string(b);
}
}  // namespace

MeshRef pelvis() {
    return shared("pelvis", [] {
        Mesh m;
        // Two flared wings and the sacrum between them.
        add(m, mg::sphere(0.1f, 8, 4), {-0.09f, 0.02f, 0}, {0, 0, 20}, {1, 0.8f, 0.55f});
        add(m, mg::sphere(0.1f, 8, 4), {0.09f, 0.02f, 0}, {0, 0, -20}, {1, 0.8f, 0.55f});
        add(m, mg::box({0.09f, 0.12f, 0.07f}), {0, 0.02f, -0.04f}, {}, {1, 1, 1}, kJoint);
        // Hip balls, a centimetre below and in front of the points where the thighs hang (x ±0.1,
        // y -0.03), covering the joint as the legs swing.
        add(m, mg::sphere(0.05f, 6, 3), {-0.1f, -0.04f, 0.01f}, {}, {1, 1, 1}, kJoint);
        add(m, mg::sphere(0.05f, 6, 3), {0.1f, -0.04f, 0.01f}, {}, {1, 1, 1}, kJoint);
        return m;
    });
}

MeshRef spine() {
    return shared("spine", [] {
        Mesh m;
        // Centres at 0.03, 0.088, 0.146 and 0.204 with discs 0.04 high leave gaps of 0.018, so the
        // vertebrae read as separate.
        for (int i = 0; i < 4; ++i)
            add(m, mg::cylinder(0.042f, 0.04f, 6), {0, 0.03f + 0.058f * static_cast<float>(i), -0.03f}, {},
                {1, 1, 0.85f}, i % 2 ? kWhite : kJoint);
        // A thin core closes the gaps between the discs. It spans 0 to 0.24, exactly from the
        // spine's joint to the chest's (rest::kChest).
        add(m, mg::cylinder(0.02f, 0.24f, 6), {0, 0.12f, -0.03f}, {}, {1, 1, 1}, pal::kBoneShade);
        return m;
    });
}

MeshRef ribcage() {
    return shared("ribcage", [] {
        Mesh m;
        // Rib bands around a dark hollow; the gaps between bands read as ribs from afar.
        add(m, mg::sphere(0.16f, 8, 5), {0, 0.12f, 0}, {}, {0.95f, 1.0f, 0.72f}, kSocket);
        const int bands = 5;
        for (int i = 0; i < bands; ++i) {
            // Runs from 0 to 1 over the bands, so there must be at least two of them or this
            // divides by zero.
            const float t = static_cast<float>(i) / (bands - 1);
            const float y = 0.02f + 0.055f * static_cast<float>(i);
            // The sine swells the chest below its middle and narrows it at the top: the radius is
            // about 0.149 at the lowest band, 0.179 at the third and 0.134 at the highest.
            const float r = 0.13f + 0.05f * std::sin(t * engine::mathf::kPi * 0.85f + 0.4f);
            add(m, mg::cylinder(r, 0.03f, 10), {0, y, 0.005f}, {}, {1.05f, 1, 0.78f}, i % 2 ? kWhite : kJoint);
        }
        add(m, mg::box({0.05f, 0.22f, 0.03f}), {0, 0.12f, 0.125f}, {-6, 0, 0});  // breastbone
        add(m, mg::cylinder(0.045f, 0.3f, 6), {0, 0.13f, -0.105f}, {}, {1, 1, 0.9f}, kJoint);  // backbone
        // Collarbones out to the shoulders.
        add(m, mg::box({0.2f, 0.04f, 0.04f}), {-0.11f, 0.27f, 0.02f}, {0, 0, -8});
        add(m, mg::box({0.2f, 0.04f, 0.04f}), {0.11f, 0.27f, 0.02f}, {0, 0, 8});
        // The shoulder balls sit exactly at rest::kShoulderL and kShoulderR, where the upper arms
        // are hung; move them together or a gap opens at the joint.
        add(m, mg::sphere(0.045f, 6, 4), {-0.21f, 0.27f, 0}, {}, {1, 1, 1}, kJoint);
        add(m, mg::sphere(0.045f, 6, 4), {0.21f, 0.27f, 0}, {}, {1, 1, 1}, kJoint);
        // Spans 0.28 to 0.38, passing the head's joint at 0.36, so the neck runs a little way into
        // the skull.
        add(m, mg::cylinder(0.03f, 0.1f, 5), {0, 0.33f, 0.0f}, {}, {1, 1, 1}, kJoint);  // neck
        return m;
    });
}

MeshRef skull() {
    return shared("skull", [] {
        Mesh m;
        add(m, mg::sphere(0.13f, 10, 7), {0, 0.1f, -0.01f}, {}, {1, 1.02f, 1.12f});  // cranium
        add(m, mg::box({0.15f, 0.07f, 0.1f}), {0, 0.015f, 0.07f}, {}, {1, 1, 1}, kJoint);  // upper jaw
        add(m, mg::box({0.13f, 0.04f, 0.09f}), {0, -0.035f, 0.065f}, {8, 0, 0}, {1, 1, 1}, pal::kBoneShade);  // jaw
        for (float s : {-1.0f, 1.0f}) {
            add(m, mg::sphere(0.04f, 6, 4), {0.05f * s, 0.085f, 0.1f}, {}, {1, 0.85f, 0.6f}, kSocket);  // sockets
            add(m, mg::box({0.04f, 0.03f, 0.05f}), {0.085f * s, 0.045f, 0.08f}, {}, {1, 1, 1}, kJoint);  // cheekbones
        }
        add(m, mg::cone(0.018f, 0.03f, 3), {0, 0.045f, 0.123f}, {-90, 0, 0}, {1, 1, 1}, kSocket);  // nose
        // Teeth as a light band along the jaws.
        add(m, mg::box({0.11f, 0.018f, 0.02f}), {0, -0.012f, 0.115f}, {}, {1, 1, 1}, kWhite);
        return m;
    });
}

MeshRef eyes() {
    return shared("eyes", [] {
        Mesh m;
        // Same x and y as the sockets in skull(), but further out: 0.118 + 0.02 = 0.138 in front,
        // against 0.1 + 0.04 * 0.6 = 0.124 for the socket. Behind that they would be buried and
        // the glow lost.
        for (float s : {-1.0f, 1.0f}) add(m, mg::sphere(0.02f, 4, 3), {0.05f * s, 0.085f, 0.118f});
        return m;
    });
}

// The shaft takes the middle 86% of the length and the two knobs sit on its ends at 7% and 93%, so
// any length keeps its joints in proportion. For 0.45 the shaft runs from -0.0315 to -0.4185, and
// the next bone hangs at -0.45.
MeshRef limb(float length, float radius) {
    return shared(key("limb", length, radius), [length, radius] {
        Mesh m;
        add(m, mg::cylinder(radius, length * 0.86f, 6), {0, -length * 0.5f, 0});
        add(m, mg::sphere(radius * 1.55f, 6, 3), {0, -length * 0.07f, 0}, {}, {1, 1.1f, 1}, kJoint);
        add(m, mg::sphere(radius * 1.45f, 6, 3), {0, -length * 0.93f, 0}, {}, {1.15f, 1, 1}, kJoint);
        return m;
    });
}

MeshRef shinAndFoot(float length, float radius) {
    return shared(key("shinAndFoot", length, radius), [length, radius] {
        // Takes a copy of the shared limb, so adding the foot leaves the plain limb as it was for
        // its other users. The builder calls shared() again through limb() and foot(), so shared()
        // has to allow nested calls.
        Mesh m = *limb(length, radius);
        add(m, *foot(), {0, -length, 0});
        return m;
    });
}

MeshRef forearmAndHand(float length, float radius) {
    return shared(key("forearmAndHand", length, radius), [length, radius] {
        // A copy again, for the same reason. The hand goes at -length, the wrist, which is also
        // where Rig::hand in skeleton_art.cpp places held gear.
        Mesh m = *limb(length, radius);
        add(m, *hand(), {0, -length, 0});
        return m;
    });
}

MeshRef hand() {
    return shared("hand", [] {
        Mesh m;
        add(m, mg::box({0.07f, 0.06f, 0.03f}), {0, -0.03f, 0.01f}, {}, {1, 1, 1}, kJoint);
        for (int i = 0; i < 3; ++i)
            add(m, mg::box({0.016f, 0.07f, 0.016f}), {-0.022f + 0.022f * static_cast<float>(i), -0.09f, 0.02f}, {-20, 0, 0});
        add(m, mg::box({0.016f, 0.05f, 0.016f}), {0.045f, -0.045f, 0.03f}, {-30, 0, -40});
        return m;
    });
}

MeshRef foot() {
    return shared("foot", [] {
        Mesh m;
        add(m, mg::box({0.09f, 0.04f, 0.16f}), {0, -0.02f, 0.05f}, {}, {1, 1, 1}, kJoint);
        add(m, mg::box({0.06f, 0.05f, 0.05f}), {0, -0.01f, -0.02f});
        add(m, mg::box({0.08f, 0.02f, 0.06f}), {0, -0.03f, 0.15f});
        return m;
    });
}

MeshRef sword(float length) {
    return shared(key("sword", length), [length] {
        Mesh m;
        add(m, mg::cylinder(0.018f, 0.16f, 6), {0, 0, -0.02f}, {90, 0, 0}, {1, 1, 1}, pal::kLeather);  // grip
        add(m, mg::sphere(0.03f, 6, 4), {0, 0, -0.11f}, {}, {1, 1, 1}, pal::kIron);                  // pommel
        add(m, mg::box({0.2f, 0.03f, 0.035f}), {0, 0, 0.07f}, {}, {1, 1, 1}, pal::kIron);              // guard
        // The blade starts at 0.09, just past the guard, and grows only forward: length 0.85 ends
        // it at 0.94, while the grip stays in the hand.
        add(m, mg::box({0.06f, 0.012f, length}), {0, 0, 0.09f + length * 0.5f}, {}, {1, 1, 1}, pal::kSteel);
        add(m, mg::cone(0.03f, 0.1f, 4), {0, 0, 0.09f + length + 0.04f}, {90, 0, 0}, {1, 0.4f, 1}, pal::kSteel);
        return m;
    });
}

MeshRef spear() {
    return shared("spear", [] {
        Mesh m;
        // Reaches from -0.7 to 1.6, so about a third of the shaft sticks out behind the hand.
        // spearHand hangs the kind's pennant at z 1.45 in this space, so it must follow if the
        // shaft is moved.
        add(m, mg::cylinder(0.022f, 2.3f, 6), {0, 0, 0.45f}, {90, 0, 0}, {1, 1, 1}, pal::kWood);
        add(m, mg::cone(0.05f, 0.3f, 4), {0, 0, 1.75f}, {90, 0, 0}, {1, 0.35f, 1}, pal::kSteel);
        add(m, mg::cylinder(0.03f, 0.06f, 6), {0, 0, 1.58f}, {90, 0, 0}, {1, 1, 1}, pal::kIron);
        add(m, mg::box({0.005f, 0.12f, 0.2f}), {0, -0.05f, 1.5f}, {}, {1, 1, 1}, pal::kRoyalRed);  // pennant
        return m;
    });
}

MeshRef bow() {
    return shared("bow", [] {
        Mesh m;
        // Limbs bending toward +Z, the string straight behind them.
        const int n = 7;
        for (int i = 0; i < n; ++i) {
            // Seven straight pieces share the arc from -0.95 to 0.95 radians, each starting at the
            // angle where the one before it ended.
            const float a0 = -0.95f + 1.9f * static_cast<float>(i) / n, a1 = -0.95f + 1.9f * static_cast<float>(i + 1) / n;
            Vec3 p0{0, 0.6f * std::sin(a0), 0.2f * std::cos(a0) - 0.12f};
            Vec3 p1{0, 0.6f * std::sin(a1), 0.2f * std::cos(a1) - 0.12f};
            Vec3 mid = (p0 + p1) * 0.5f, d = p1 - p0;
            const float pitch = -std::atan2(d.z, d.y) * engine::mathf::kRad2Deg;
            add(m, mg::cylinder(0.022f, d.length() * 1.1f, 5), mid, {pitch, 0, 0}, {1, 1, 1}, pal::kDarkWood);
        }
        // The string joins the ends of the arc: its z is the arc's formula at 0.95, and 0.97 is
        // close to 2 * 0.6 * sin(0.95) = 0.976. A change to the arc's angle or radii needs both
        // numbers changed.
        add(m, mg::cylinder(0.005f, 0.97f, 3), {0, 0, -0.12f + 0.2f * std::cos(0.95f)}, {}, {1, 1, 1}, pal::kBoneShade);
        add(m, mg::cylinder(0.03f, 0.12f, 6), {0, 0, 0.08f}, {}, {1, 1, 1}, pal::kLeather);
        return m;
    });
}

MeshRef quiver() {
    return shared("quiver", [] {
        Mesh m;
        add(m, mg::cylinder(0.06f, 0.42f, 8), {0, 0, 0}, {}, {1, 1, 1}, pal::kLeather);
        for (int i = 0; i < 4; ++i) {
            const float x = -0.03f + 0.02f * static_cast<float>(i);
            // The arrows span 0.18 to 0.38 and the quiver ends at 0.21, so their lower ends are
            // hidden inside it.
            add(m, mg::cylinder(0.006f, 0.2f, 3), {x, 0.28f, 0.01f * static_cast<float>(i % 2)}, {}, {1, 1, 1}, pal::kWood);
            add(m, mg::box({0.03f, 0.06f, 0.004f}), {x, 0.36f, 0}, {}, {1, 1, 1}, pal::kRoyalRed);
        }
        return m;
    });
}

MeshRef staff() {
    return shared("staff", [] {
        Mesh m;
        // Spans -0.6 to 1.3 about the grip, which puts the top well above the head.
        add(m, mg::cylinder(0.028f, 1.9f, 6), {0, 0.35f, 0}, {}, {1, 1, 1}, pal::kDarkWood);
        // A claw of three prongs holding the orb.
        for (int i = 0; i < 3; ++i)
            add(m, mg::cone(0.025f, 0.22f, 4), {0, 1.33f, 0}, {18, 120.0f * static_cast<float>(i), 0}, {1, 1, 1}, pal::kBone);
        add(m, mg::sphere(0.05f, 6, 4), {0, 1.22f, 0}, {}, {1, 1, 1}, pal::kGold);
        return m;
    });
}

MeshRef staffOrb() {
    // Modelled in the space of staff(), with the height of 1.4 built in, a tenth above the shaft's
    // end. The orb is a separate part, so it has to be given the same placement as the staff to
    // stay in its claw.
    return shared("staffOrb", [] { return placed(mg::sphere(0.09f, 10, 8), {0, 1.4f, 0}); });
}

MeshRef robe() {
    return shared("robe", [] {
        Mesh m;
        Mesh skirt = mg::cone(0.42f, 1.0f, 12);
        // Cut the tip off: a bell from the waist down to the ankles.
        for (auto& v : skirt.vertices) {
            if (v.position.y > 0.3f) {
                // The 1e-3 floor avoids a division by zero for a vertex on the axis, which keeps x
                // = z = 0 and only drops to y 0.3. One off the axis lands on an ellipse 0.22 wide
                // and 0.18 deep, measured from the centre.
                const float k = 0.2f / std::max(std::sqrt(v.position.x * v.position.x + v.position.z * v.position.z), 1e-3f);
                v.position = {v.position.x * k * 1.1f, 0.3f, v.position.z * k * 0.9f};
            }
        }
        add(m, skirt, {0, -0.48f, 0}, {}, {1, 1, 1}, pal::kRobe);
        add(m, mg::cylinder(0.2f, 0.06f, 12), {0, 0.02f, 0}, {}, {1.05f, 1, 0.85f}, pal::kGold);  // sash
        add(m, mg::box({0.12f, 0.5f, 0.02f}), {0, -0.5f, 0.3f}, {-10, 0, 0}, {1, 1, 1}, pal::kGold);  // front panel
        return m;
    });
}

MeshRef robeTop() {
    return shared("robeTop", [] {
        Mesh m;
        // Slightly larger than the widest rib band, 0.2 against about 0.188 across and 0.156
        // against 0.145 in front, so the ribs stay under the cloth. Wider ribs would need a wider
        // top.
        add(m, mg::sphere(0.2f, 10, 6), {0, 0.12f, 0}, {}, {1.0f, 1.15f, 0.78f}, pal::kRobe);
        add(m, mg::cylinder(0.21f, 0.12f, 10), {0, 0.27f, 0}, {}, {1.05f, 1, 0.8f}, pal::kRobe);
        add(m, mg::box({0.05f, 0.3f, 0.02f}), {0, 0.12f, 0.16f}, {-5, 0, 0}, {1, 1, 1}, pal::kGold);
        return m;
    });
}

MeshRef hood() {
    return shared("hood", [] {
        Mesh m;
        // Centred 2 cm behind the cranium, so the cloth stands about 5 cm clear at the back of the
        // head but only 1 cm in front.
        add(m, mg::sphere(0.16f, 12, 8), {0, 0.12f, -0.03f}, {}, {1, 1.05f, 1.1f}, pal::kRobe);
        add(m, mg::cone(0.14f, 0.25f, 8), {0, 0.27f, -0.1f}, {-40, 0, 0}, {1, 1, 1}, pal::kRobe);
        add(m, mg::box({0.5f, 0.3f, 0.08f}), {0, -0.12f, -0.06f}, {10, 0, 0}, {1, 1, 1}, pal::kRobe);  // mantle
        return m;
    });
}

MeshRef loincloth() {
    return shared("loincloth", [] {
        Mesh m;
        add(m, mg::cylinder(0.16f, 0.06f, 10), {0, 0.0f, 0}, {}, {1.05f, 1, 0.8f}, pal::kLeather);
        // The front and back panels tilt in opposite directions, so both hems swing away from the
        // legs. Their upper edges, near -0.02, are tucked behind the waistband's lower edge at
        // -0.03.
        add(m, mg::box({0.16f, 0.26f, 0.02f}), {0, -0.15f, 0.12f}, {-8, 0, 0}, {1, 1, 1}, pal::kRag);
        add(m, mg::box({0.18f, 0.22f, 0.02f}), {0, -0.13f, -0.12f}, {8, 0, 0}, {1, 1, 1}, pal::kRag);
        return m;
    });
}

MeshRef potHelm() {
    return shared("potHelm", [] {
        Mesh m;
        add(m, mg::cylinder(0.145f, 0.12f, 12), {0, 0.17f, -0.01f}, {}, {1, 1, 1.1f}, pal::kIron);
        add(m, mg::sphere(0.145f, 12, 6), {0, 0.22f, -0.01f}, {}, {1, 0.55f, 1.1f}, pal::kIron);
        // The brim's underside is at 0.11 and the eyes reach up to 0.105, so a lower brim would
        // begin to cover their glow.
        add(m, mg::cylinder(0.19f, 0.02f, 12), {0, 0.12f, -0.01f}, {}, {1, 1, 1.05f}, pal::kRust);  // brim
        return m;
    });
}

MeshRef crestHelm() {
    return shared("crestHelm", [] {
        Mesh m;
        add(m, mg::sphere(0.15f, 12, 8), {0, 0.15f, -0.01f}, {}, {1, 0.95f, 1.12f}, pal::kSteel);
        // The lower edge, at 0.24, is sunk into the dome, whose top is at 0.15 + 0.15 * 0.95 =
        // 0.29, so no gap shows under the middle of the crest.
        add(m, mg::box({0.03f, 0.12f, 0.3f}), {0, 0.3f, -0.03f}, {}, {1, 1, 1}, pal::kRoyalRed);  // crest
        add(m, mg::box({0.03f, 0.12f, 0.02f}), {0, 0.07f, 0.13f}, {}, {1, 1, 1}, pal::kSteel);   // nose guard
        return m;
    });
}

MeshRef hornedHelm() {
    return shared("hornedHelm", [] {
        Mesh m;
        add(m, mg::sphere(0.155f, 12, 8), {0, 0.15f, -0.01f}, {}, {1, 0.95f, 1.12f}, pal::kIron);
        for (float s : {-1.0f, 1.0f}) {
            // The factor s mirrors both the place and the lean, so the horns point outward on
            // either side. The thinner second cone stands steeper, 15 degrees off upright against
            // 55, which bends the horn upward.
            add(m, mg::cone(0.05f, 0.28f, 6), {0.2f * s, 0.28f, 0}, {0, 0, -55 * s}, {1, 1, 1}, pal::kBone);
            add(m, mg::cone(0.03f, 0.14f, 5), {0.31f * s, 0.42f, 0}, {0, 0, -15 * s}, {1, 1, 1}, pal::kBone);
        }
        add(m, mg::box({0.22f, 0.03f, 0.03f}), {0, 0.1f, 0.14f}, {}, {1, 1, 1}, pal::kRust);
        return m;
    });
}

MeshRef pauldron() {
    return shared("pauldron", [] {
        Mesh m;
        // Centred 0.02 below the shoulder, where limb() puts the upper arm's top knob (0.07 *
        // 0.29), so the plate wraps that joint.
        add(m, mg::sphere(0.11f, 10, 6), {0, -0.02f, 0}, {}, {1.1f, 0.7f, 1.1f}, pal::kRust);
        add(m, mg::cone(0.03f, 0.09f, 4), {0, 0.06f, 0}, {}, {1, 1, 1}, pal::kIron);
        return m;
    });
}

MeshRef greatAxe() {
    return shared("greatAxe", [] {
        Mesh m;
        add(m, mg::cylinder(0.03f, 1.4f, 6), {0, 0, 0.45f}, {90, 0, 0}, {1, 1, 1}, pal::kDarkWood);
        Mesh blade = mg::cylinder(0.28f, 0.03f, 10);
        // Keep the outer half of a disc: a crescent blade on one side of the haft.
        for (auto& v : blade.vertices)
            if (v.position.x < 0) v.position.x *= 0.15f;
        // The quarter turn stands the disc on edge, so its full side, +X when modelled, faces +Y
        // from the haft.
        add(m, blade, {0.06f, 0, 1.02f}, {0, 0, 90}, {1, 1, 1}, pal::kIron);
        add(m, mg::cone(0.045f, 0.16f, 4), {0, 0, 1.22f}, {90, 0, 0}, {1, 1, 1}, pal::kIron);
        return m;
    });
}

MeshRef skullCrown() {
    return shared("skullCrown", [] {
        Mesh m;
        add(m, mg::cylinder(0.15f, 0.07f, 14), {0, 0.2f, -0.01f}, {}, {1, 1, 1.1f}, pal::kGold);
        for (int i = 0; i < 6; ++i) {
            const float a = static_cast<float>(i) * engine::mathf::kPi / 3;
            // Six points in steps of 60 degrees, the first at the front above the ruby. The
            // ellipse and the -0.01 shift follow the band, which is stretched along Z in the same
            // way.
            add(m, mg::cone(0.035f, 0.11f, 4), {0.14f * std::sin(a), 0.28f, 0.15f * std::cos(a) - 0.01f}, {}, {1, 1, 1},
                pal::kGold);
        }
        add(m, mg::sphere(0.025f, 6, 4), {0, 0.2f, 0.16f}, {}, {1, 1, 1}, pal::kRuby);
        return m;
    });
}

MeshRef cape() {
    return shared("cape", [] {
        Mesh m;
        Mesh cloth = mg::plane(0.5f, 1.1f, 4);
        // Hung upright behind the shoulders, widening and curling back toward the hem.
        for (auto& v : cloth.vertices) {
            // The sheet starts flat in XZ, and its z becomes the distance down the cape. A vertex
            // at z 0 has t = 0.5: it hangs at y -0.55, 1.35 times as wide, at z -0.045. The 0.55
            // and 1.1 repeat the plane's length and must change with it.
            const float t = (v.position.z + 0.55f) / 1.1f;  // 0 at the shoulders, 1 at the hem
            v.position = {v.position.x * (1 + t * 0.7f), -t * 1.1f, -0.02f - 0.1f * t * t};
            v.normal = {0, 0, 1};  // the side toward the body, by the sheet's winding
        }
        add(m, doubleSided(painted(cloth, pal::kDeepRed), pal::kRoyalRed), {0, 0, 0});
        add(m, mg::cylinder(0.06f, 0.46f, 8), {0, 0.02f, -0.01f}, {0, 0, 90}, {1, 1, 1}, pal::kErmine);  // collar
        return m;
    });
}

MeshRef belt() {
    return shared("belt", [] {
        Mesh m;
        add(m, mg::cylinder(0.17f, 0.07f, 12), {0, 0, 0}, {}, {1.05f, 1, 0.8f}, pal::kLeather);
        // Centred near the strap's front surface (0.17 * 0.8 = 0.136), so the buckle is half sunk
        // and half proud.
        add(m, mg::box({0.09f, 0.08f, 0.03f}), {0, 0, 0.14f}, {}, {1, 1, 1}, pal::kGold);
        return m;
    });
}

MeshRef boxShield(Vec3 s) {
    // key() takes two numbers, so width and height are packed into one: 1.2 by 0.8 gives 1200.8.
    // At that size a float steps by about 0.0001, so heights closer than that share a mesh.
    return shared(key("boxShield", s.x * 1000 + s.y, s.z), [s] {
        Mesh m;
        // Planks across the face, an iron rim, a boss and a painted skull-white band.
        const int planks = 4;
        for (int i = 0; i < planks; ++i) {
            const float w = s.x / planks;
            const float shade = 0.9f + 0.1f * static_cast<float>(i % 2);
            // With a width of 1.2, w is 0.3 and the centres fall at -0.45, -0.15, 0.15 and 0.45.
            // The factor 0.96 leaves a groove of 12 mm between planks.
            add(m, mg::box({w * 0.96f, s.y * 0.96f, s.z * 0.7f}), {-s.x / 2 + w * (static_cast<float>(i) + 0.5f), 0, 0}, {},
                {1, 1, 1}, {pal::kWood.r * shade, pal::kWood.g * shade, pal::kWood.b * shade, 1});
        }
        // The rim keeps this thickness at any shield size. Each bar is moved in by half of it, so
        // the outer edges match s, the size given for the collider.
        const float t = 0.05f;
        add(m, mg::box({s.x, t, s.z}), {0, s.y / 2 - t / 2, 0}, {}, {1, 1, 1}, pal::kIron);
        add(m, mg::box({s.x, t, s.z}), {0, -s.y / 2 + t / 2, 0}, {}, {1, 1, 1}, pal::kIron);
        add(m, mg::box({t, s.y, s.z}), {s.x / 2 - t / 2, 0, 0}, {}, {1, 1, 1}, pal::kIron);
        add(m, mg::box({t, s.y, s.z}), {-s.x / 2 + t / 2, 0, 0}, {}, {1, 1, 1}, pal::kIron);
        // Its front lies at 0.46 of the depth, ahead of the planks at 0.35 and behind the rim at
        // 0.5, so no faces coincide. buildBoxShieldVisual lays the bearer's slightly larger band
        // over it at the same height.
        add(m, mg::box({s.x * 0.96f, s.y * 0.12f, s.z * 0.8f}), {0, s.y * 0.18f, s.z * 0.06f}, {}, {1, 1, 1}, pal::kDeepRed);
        // Sized by the shorter side, so the boss stays round and fits a narrow shield: 0.6 by 1.0
        // gives a radius of 0.084.
        add(m, mg::sphere(std::min(s.x, s.y) * 0.14f, 10, 6), {0, 0, s.z * 0.4f}, {}, {1, 1, 0.6f}, pal::kSteel);
        return m;
    });
}

MeshRef bubble(float radius) {
    return shared(key("bubble", radius), [radius] {
        Mesh m = mg::sphere(radius, 20, 14);
        // Bands of brighter and fainter light, so the sphere reads as an energy shell.
        for (auto& v : m.vertices) {
            // Dividing by the radius, which must be above zero, gives each size the same pattern:
            // the angle runs from -9 to 9 radians, nearly three waves from pole to pole. The
            // colour is set per vertex, so far fewer rings in the sphere would blur the bands.
            const float band = 0.5f + 0.5f * std::sin(v.position.y / radius * 9.0f);
            const float k = 0.65f + 0.35f * band;
            // Alpha moves with brightness, from 0.55 to 1; at the equator band is 0.5, giving k
            // 0.825 and alpha 0.775. Blue stays at 1, so the fainter bands turn bluer as they dim.
            v.color = {k, k, 1, 0.55f + 0.45f * band};
        }
        return m;
    });
}

}  // namespace game::art::skeleton_mesh
