// Modelling and placing the battlefield.
#include "game/art/battlefield_art.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/render_components.hpp"
#include "engine/render/scene_lighting.hpp"
#include "game/art/effects_art.hpp"
#include "game/art/mesh_kit.hpp"
#include "game/art/palette.hpp"
#include "game/scenes/battlefield_layout.hpp"

namespace game::art {

namespace mg = engine::meshgen;
namespace pal = palette;
using engine::GameObject;

namespace {
// Passed to show where a mesh already carries its colours in its vertices. The flame core and the
// aim ring are built without any paint, so they pass a real colour instead.
constexpr Color kWhite{1, 1, 1, 1};

// A t of 0 gives a and 1 gives b. The argument order matters below, where the second colour is the
// one that takes over as t grows.
Color mix(Color a, Color b, float t) { return engine::mathf::lerp(a, b, t); }

// Projects the point onto the line through a and b, holds the result to the two ends and measures
// from there, all in the ground plane.
float segmentDistance(float px, float pz, float ax, float az, float bx, float bz) {
    const float dx = bx - ax, dz = bz - az;
    const float len2 = dx * dx + dz * dz;
    // A segment of no length would divide by zero, so it is treated as its point a. Clamping t
    // makes a point past either end measure to that end instead of to the endless line.
    const float t = len2 > 0 ? std::clamp(((px - ax) * dx + (pz - az) * dz) / len2, 0.0f, 1.0f) : 0;
    const float cx = ax + dx * t - px, cz = az + dz * t - pz;
    return std::sqrt(cx * cx + cz * cz);
}

// World ground points (x, z): the three roads the enemies walk, from the spawn row to the post.
float roadDistance(float x, float z) {
    // Four points make three stretches, which is why the loop below stops at 3 and reads i + 1. A
    // road given more points needs both numbers changed.
    static const float roads[][4][2] = {
        {{-14, -85}, {-12, -70}, {-7, -48}, {-3, -32}},
        {{0, -91}, {0, -76}, {2, -56}, {0, -35}},
        {{14, -85}, {13, -72}, {9, -55}, {4, -36}},
    };
    float d = 1e9f;
    for (auto& road : roads)
        for (int i = 0; i < 3; ++i)
            d = std::min(d, segmentDistance(x, z, road[i][0], road[i][1], road[i + 1][0], road[i + 1][1]));
    // The trampled ground in front of the post.
    d = std::min(d, segmentDistance(x, z, -6, -30, 6, -30) - 3);
    // The result can be negative: the 3 taken off above widens that last segment into a patch, so
    // (0, -30) returns -3. Callers compare against upper limits or clamp, and so read it as the
    // middle of a road.
    return d;
}

// Hills rise beyond the walls and behind the fortress; the field itself stays flat (it is also the
// physics ground).
float hillHeight(float x, float z) {
    // How far the point lies outside the flat area: nothing up to 38 either side of the centre
    // line, and nothing until 125 deep.
    const float side = std::max(0.0f, std::fabs(x) - 38.0f);
    const float back = std::max(0.0f, -z - 125.0f);
    // The slope ramps up over 30 units, with both distances added together. At x = 53, z = 0 side
    // is 15 and rise is 0.5, so a noise value of 0.5 gives a height of 0.5 * (4 + 7) = 5.5.
    const float rise = std::min(1.0f, (side + back) / 30.0f);
    // Returns an exact 0 over the field, which keeps the surface level there and also keeps
    // groundColor, which tests h > 0, from tinting it as a hill.
    if (rise <= 0) return 0;
    const float n = noise2(x * 0.05f, z * 0.05f, 3) * 0.7f + noise2(x * 0.13f, z * 0.13f, 4) * 0.3f;
    return rise * (4 + 14 * n);
}

// Layers the colours in order: grass, then road over it, then hill over both, then a fine
// brightness grain. h is the height at the same point, as hillHeight gave it.
Color groundColor(float x, float z, float h) {
    const float n = noise2(x * 0.09f, z * 0.09f, 1), fine = noise2(x * 0.6f, z * 0.6f, 2);
    // Stretching n and clamping it leaves patches of pure colour: below about 0.15 all fresh
    // grass, above about 0.92 all dry.
    Color c = mix(pal::kGrass, pal::kDryGrass, std::clamp(n * 1.3f - 0.2f, 0.0f, 1.0f));
    const float road = roadDistance(x, z);
    // Bare dirt up to 1.5 from a road, then a blend back to the field: 2.75 is half and half. The
    // blend reaches the plain field colour exactly at 4, where the test stops, so the verge shows
    // no seam.
    if (road < 4) c = mix(mix(pal::kDirt, pal::kMud, n), c, std::clamp((road - 1.5f) / 2.5f, 0.0f, 1.0f));
    if (h > 0) c = mix(c, pal::kHill, std::min(1.0f, h / 6));
    // Scales brightness around 1: a fine noise of 0 gives 0.92, 0.5 gives 1 and 1 gives 1.08.
    const float k = 0.92f + 0.16f * fine;
    return {c.r * k, c.g * k, c.b * k, 1};
}

// Turns a grid of heights into a flat-shaded surface, so the low-poly facets read.
Mesh terrain(float x0, float z0, float width, float depth, int nx, int nz, Vec3 originOffset) {
    // Builds nx by nz cells of two triangles, each with three vertices of its own, as a flat facet
    // can't share its normal with a neighbour. The cost is six vertices a cell: the 80 by 110
    // ground has 52,800.
    Mesh m;
    // Gives a grid corner in world coordinates. Adjoining cells work out a shared corner from the
    // same i and j, so their edges meet without cracks.
    auto at = [&](int i, int j) {
        const float x = x0 + width * static_cast<float>(i) / static_cast<float>(nx);
        const float z = z0 + depth * static_cast<float>(j) / static_cast<float>(nz);
        return Vec3{x, hillHeight(x, z), z};
    };
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            const Vec3 a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
            // Same triangle order as the engine's plane (a, c, d) and (a, d, b), facing up.
            for (auto tri : {std::array<Vec3, 3>{a, c, d}, std::array<Vec3, 3>{a, d, b}}) {
                // With this order of operands the cross product of a level cell points down: for a
                // (0,0,0), c (0,0,1) and d (1,0,1) it is (0,-1,0). The next line turns it up, so
                // the lighting depends on that flip.
                Vec3 n = engine::cross(tri[2] - tri[0], tri[1] - tri[0]).normalized();
                if (n.y < 0) n = -n;
                // Colours per corner blend smoothly over the flat field; the hills keep flat facets.
                const auto base = static_cast<uint32_t>(m.vertices.size());
                // The position is stored relative to the ground object, but the colour is sampled
                // at the world point, because the roads and hills are laid out in world
                // coordinates. p.y is the height groundColor expects.
                for (Vec3 p : tri) m.vertices.push_back({p - originOffset, n, groundColor(p.x, p.z, p.y)});
                m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
            }
        }
    return m;
}

// Far mountains in a ring, beyond the ground, fading into the fog.
Mesh mountains() {
    // The ring is centred on (0, -50). At its smallest radius of 240 neighbouring peaks stand
    // about 54 apart, less than the least cone width argument of 55, so they overlap into one
    // range.
    Mesh m;
    const int peaks = 28;
    for (int i = 0; i < peaks; ++i) {
        const float a = static_cast<float>(i) / peaks * 2 * engine::mathf::kPi;
        const float r = 240 + 40 * hash01(i, 1, 9);
        const float h = 22 + 30 * hash01(i, 2, 9);
        const float w = 55 + 35 * hash01(i, 3, 9);
        // The cones are centred on their height, so taking 2 off h / 2 sinks their feet below
        // ground level and no gap shows under them.
        add(m, mg::cone(w, h, 7), {r * std::sin(a), h / 2 - 2, -50 + r * std::cos(a)}, {0, 40.0f * hash01(i, 4, 9), 0},
            {1, 1, 1}, mix(pal::kFarHill, pal::kHill, hash01(i, 5, 9) * 0.4f));
    }
    return m;
}

// Makes a solid piece of the map: an object with the map's tag and layer and a box collider, but
// no mesh, which piece adds. Scenery made with part instead gets none of these here.
GameObject& mapPiece(GameObject& map, std::string name, Vec3 position, float yaw, Vec3 colliderSize) {
    GameObject* o = map.world().createObject(std::move(name), &map.transform());
    o->tag = layout::kMapTag;
    o->layer = layout::kMapLayer;
    o->transform().setPosition(position);
    o->transform().setEulerAngles({0, yaw, 0});
    auto* box = o->addComponent<engine::BoxCollider>();
    box->size = colliderSize;
    // The object's origin is at its foot, so the box is raised by half its height: a wall 2.6 high
    // gets its centre at 1.3 and spans 0 to 2.6.
    box->center = {0, colliderSize.y * 0.5f, 0};
    return *o;
}

// Builds a wall that runs along Z, 12 long, to match the long side of the collider buildScenery
// gives it. The variant is part of the key as well as of the shape, so different variants don't
// end up with one mesh.
MeshRef wallSegment(int variant) {
    return shared("wall" + std::to_string(variant), [variant] {
        Mesh m;
        // Courses of stone blocks, the top ones broken away unevenly, moss low down.
        const float length = 12, height = 3.2f;
        const int courses = 6;
        for (int c = 0; c < courses; ++c) {
            // The centre of the course. Courses are 3.2 / 6, about 0.53, apart, so the lowest lies
            // at 0.27 and the top one at about 2.94.
            const float y = 0.27f + static_cast<float>(c) * (height / courses);
            const float blockLen = 1.2f;
            const int blocks = static_cast<int>(length / blockLen);
            for (int b = 0; b < blocks; ++b) {
                // The break height depends on b and the variant but not on the course, so a gap
                // goes all the way up and no block is left floating. A noise of 0 breaks at 1.44
                // and keeps three courses; a noise of 1 keeps all six.
                const float breakAt = height * (0.45f + 0.55f * noise2(static_cast<float>(b) * 0.6f, static_cast<float>(variant), 7));
                if (y > breakAt) continue;
                // Odd courses shift by half a block, so the joints don't line up: the first block
                // is centred at -5.1 in even courses and at -5.7 in odd ones. The value is used as
                // Z below, despite its name.
                const float x = -length / 2 + blockLen * (static_cast<float>(b) + (c % 2 ? 0.25f : 0.75f));
                const float shade = 0.85f + 0.2f * hash01(b, c, variant);
                Color col = mix(pal::kStone, pal::kMoss, c == 0 ? 0.5f : 0.1f * hash01(c, b, 3));
                col = {col.r * shade, col.g * shade, col.b * shade, 1};
                // The blocks are slightly smaller than their spacing, which leaves dark joints,
                // and the wall thins from 1.4 at the foot to 1.15 at the top course.
                add(m, mg::box({blockLen * 0.96f, height / courses * 0.94f, 1.4f - 0.05f * static_cast<float>(c)}),
                    {0, y, x}, {0, 0, 0}, {1, 1, 1}, col);
            }
        }
        // Fallen blocks at the foot.
        for (int i = 0; i < 4; ++i)
            add(m, rock(0.45f, variant * 10 + i), {1.2f * (hash01(i, variant, 11) - 0.5f) + 1.1f, 0, -5 + 3.2f * static_cast<float>(i)},
                {}, {1, 0.8f, 1}, pal::kStone);
        return m;
    });
}

// The shaft's radius of 4 and height of 18 match the 8 by 18 by 8 collider used in buildScenery;
// battlements and roof rise above that box.
MeshRef tower() {
    return shared("tower", [] {
        Mesh m;
        add(m, mg::cylinder(4, 18, 14), {0, 9, 0}, {}, {1, 1, 1}, pal::kDarkStone);
        // Ten battlements around the rim. The same angle places the box (sine to X, cosine to Z)
        // and turns it, so its depth always points away from the axis.
        for (int i = 0; i < 10; ++i) {
            const float a = static_cast<float>(i) / 10 * 2 * engine::mathf::kPi;
            add(m, mg::box({1.2f, 1.4f, 1.0f}), {3.8f * std::sin(a), 18.7f, 3.8f * std::cos(a)},
                {0, a * engine::mathf::kRad2Deg, 0}, {1, 1, 1}, pal::kDarkStone);
        }
        add(m, mg::cone(4.6f, 7, 14), {0, 22.5f, 0}, {}, {1, 1, 1}, {0.22f, 0.16f, 0.18f, 1});
        // The box reaches from 3.8 to 4.1 along Z, so it stands just proud of the curved wall. At
        // a yaw of 0 it faces +Z, the side the post is on.
        add(m, mg::box({0.9f, 1.8f, 0.3f}), {0, 12, 3.95f}, {}, {1, 1, 1}, {1.0f, 0.55f, 0.2f, 1});  // lit window
        return m;
    });
}

MeshRef gatehouse() {
    return shared("gatehouse", [] {
        Mesh m;
        add(m, mg::box({16, 12, 5}), {0, 6, 0}, {}, {1, 1, 1}, pal::kDarkStone);
        // The gate is a dark box rather than a hole. It stands 0.15 proud of the front wall (2.65
        // against 2.5), as faces in the same plane would flicker.
        add(m, mg::box({6, 8, 5.2f}), {0, 4, 0.05f}, {}, {1, 1, 1}, {0.08f, 0.06f, 0.07f, 1});  // the dark gate
        for (int i = 0; i < 7; ++i)
            add(m, mg::box({1.4f, 1.5f, 5.2f}), {-7.2f + 2.4f * static_cast<float>(i), 12.7f, 0}, {}, {1, 1, 1}, pal::kDarkStone);
        // The bars stand at a depth of 2.7, just in front of the dark box, and from -2.2 to 2.2
        // they stay within its width of 6.
        for (int i = 0; i < 5; ++i)
            add(m, mg::cylinder(0.12f, 7.5f, 4), {-2.2f + 1.1f * static_cast<float>(i), 4.6f, 2.7f}, {}, {1, 1, 1}, pal::kIron);
        return m;
    });
}

// The seed drives both the trunk's height (4.5 to 6.5) and the branches' directions, and is in the
// key for that reason.
MeshRef deadTree(int seed) {
    return shared("tree" + std::to_string(seed), [seed] {
        Mesh m;
        const float h = 4.5f + 2 * hash01(seed, 1, 5);
        add(m, mg::cone(0.45f, h, 7), {0, h / 2, 0}, {}, {1, 1, 1}, pal::kDarkWood);
        for (int b = 0; b < 5; ++b) {
            // Branches climb from 0.4 to 0.88 of the trunk's height and shorten from 1.6 to 0.8 on
            // the way.
            const float y = h * (0.4f + 0.12f * static_cast<float>(b));
            const float yaw = 360.0f * hash01(seed, b, 6);
            const float len = 1.6f - 0.2f * static_cast<float>(b);
            // The branch is centred 0.45 of its length out along yaw and then tilted 55 degrees
            // the same way, which brings its inner end back almost to the trunk's axis. Changing
            // the tilt or the 0.45 alone would detach it.
            add(m, mg::cone(0.12f, len, 5), {0.45f * len * std::sin(yaw * engine::mathf::kDeg2Rad), y,
                                              0.45f * len * std::cos(yaw * engine::mathf::kDeg2Rad)},
                {55, yaw, 0}, {1, 1, 1}, pal::kDarkWood);
        }
        for (int r = 0; r < 4; ++r)  // roots
            add(m, mg::cone(0.2f, 1.0f, 4), {0.35f * std::sin(static_cast<float>(r) * 1.57f), 0.15f, 0.35f * std::cos(static_cast<float>(r) * 1.57f)},
                {100, static_cast<float>(r) * 90, 0}, {1, 1, 1}, pal::kDarkWood);
        return m;
    });
}

// Even variants are headstones, odd ones wooden crosses.
MeshRef grave(int variant) {
    return shared("grave" + std::to_string(variant), [variant] {
        Mesh m;
        if (variant % 2 == 0) {
            add(m, taperedBox({0.7f, 1.0f, 0.18f}, 0.9f), {0, 0.5f, 0}, {0, 0, 4.0f * (hash01(variant, 1) - 0.5f)}, {1, 1, 1}, pal::kStone);
            // The cylinder lies on its side at the top edge of the slab. Its radius of 0.35 is
            // half the slab's width and its thickness is the same 0.18, so together they make a
            // rounded headstone.
            add(m, mg::cylinder(0.35f, 0.18f, 10), {0, 1.0f, 0}, {90, 0, 0}, {1, 1, 1}, pal::kStone);
        } else {
            // Both beams share the 6 degree lean, so the cross looks sunken to one side but stays
            // square.
            add(m, mg::box({0.14f, 1.3f, 0.14f}), {0, 0.65f, 0}, {0, 0, 6}, {1, 1, 1}, pal::kDarkWood);
            add(m, mg::box({0.7f, 0.13f, 0.14f}), {0.08f, 0.95f, 0}, {0, 0, 6}, {1, 1, 1}, pal::kDarkWood);
        }
        add(m, mg::box({0.8f, 0.12f, 1.6f}), {0, 0.06f, 0.9f}, {}, {1, 1, 1}, pal::kMud);  // the mound
        return m;
    });
}

// Base and shaft stack to 0.4 + 3.2 = 3.6, the height of the collider used in buildScenery. The
// fallen drum lies outside that box and so has no collision.
MeshRef pillar() {
    return shared("pillar", [] {
        Mesh m;
        add(m, mg::box({1.3f, 0.4f, 1.3f}), {0, 0.2f, 0}, {}, {1, 1, 1}, pal::kStone);
        add(m, mg::cylinder(0.45f, 3.2f, 10), {0, 2.0f, 0}, {}, {1, 1, 1}, pal::kStone);
        add(m, mg::cylinder(0.45f, 1.6f, 10), {1.6f, 0.45f, 0.4f}, {0, 20, 88}, {1, 1, 1}, pal::kStone);  // fallen drum
        return m;
    });
}

MeshRef bonePile() {
    return shared("bonePile", [] {
        Mesh m;
        // Nine bones laid flat in three layers, at heights of 0.06, 0.11 and 0.16 by i % 3, so
        // that they heap up instead of running through one another at one level.
        for (int i = 0; i < 9; ++i) {
            const float a = 360.0f * hash01(i, 1, 21);
            add(m, mg::capsule(0.05f, 0.6f, 5), {0.5f * (hash01(i, 2, 21) - 0.5f), 0.06f + 0.05f * static_cast<float>(i % 3),
                                                  0.5f * (hash01(i, 3, 21) - 0.5f)},
                {90, a, 0}, {1, 1, 1}, pal::kBone);
        }
        add(m, mg::sphere(0.13f, 10, 8), {0.1f, 0.13f, 0.05f}, {}, {1, 1, 1.1f}, pal::kBone);
        return m;
    });
}

// The usual way to add solid scenery: mapPiece supplies the object and its collider, show the
// mesh. The collider is given by hand and is not derived from the mesh, so a change to one needs a
// look at the other.
void piece(GameObject& map, const char* name, Vec3 at, float yaw, Vec3 collider, MeshRef mesh, Color color = kWhite) {
    show(mapPiece(map, name, at, yaw, collider), std::move(mesh), color);
}

// Two rows of stakes lean opposite ways across a log that lies along X. The second row is shifted
// by 0.5, half the spacing, so the stakes pass between each other. buildPost also uses it,
// squashed, for the barricade.
MeshRef stake() {
    return shared("stake", [] {
        Mesh m;
        for (int i = 0; i < 4; ++i) {
            const float x = -1.5f + static_cast<float>(i);
            add(m, mg::cone(0.09f, 1.7f, 5), {x, 0.55f, 0.35f}, {-55, 0, 0}, {1, 1, 1}, pal::kWood);
            add(m, mg::cone(0.09f, 1.7f, 5), {x + 0.5f, 0.55f, -0.35f}, {55, 0, 0}, {1, 1, 1}, pal::kWood);
        }
        add(m, mg::cylinder(0.1f, 4.2f, 6), {0, 0.5f, 0}, {0, 0, 90}, {1, 1, 1}, pal::kDarkWood);
        return m;
    });
}

MeshRef parapet() {
    return shared("parapet", [] {
        Mesh m;
        // A low stone breastwork in an arc, sandbags on its top, planks under the player.
        for (int i = -4; i <= 4; ++i) {
            const float x = static_cast<float>(i) * 0.85f;
            // Squaring i makes both halves of the arc alike: z is 1.05 in the middle and 0.49 at
            // either end.
            const float z = 1.05f - 0.035f * static_cast<float>(i * i);  // arcs back toward the player
            const float shade = 0.85f + 0.2f * hash01(i, 7, 2);
            add(m, mg::box({0.82f, 0.75f, 0.55f}), {x, 0.37f, z}, {0, static_cast<float>(i) * -4, 0}, {1, 1, 1},
                {pal::kStone.r * shade, pal::kStone.g * shade, pal::kStone.b * shade, 1});
            // The bag lies along X and sinks slightly into the block: its underside is at 0.70 and
            // the block's top at 0.745, so no light shows between them.
            add(m, mg::capsule(0.16f, 0.75f, 8), {x, 0.86f, z}, {0, static_cast<float>(i) * -4, 90}, {1, 1, 1},
                mix(pal::kDryGrass, pal::kDirt, 0.5f + 0.3f * hash01(i, 1, 4)));
        }
        // Seven planks 0.5 wide at a spacing of 0.5 make an unbroken floor 3.5 wide, told apart by
        // their shade alone.
        for (int p = 0; p < 7; ++p)
            add(m, mg::box({0.5f, 0.08f, 3.0f}), {-1.5f + 0.5f * static_cast<float>(p), 0.04f, 0.6f}, {}, {1, 1, 1},
                mix(pal::kWood, pal::kDarkWood, hash01(p, 3, 4)));
        return m;
    });
}

MeshRef torchPole() {
    return shared("torchPole", [] {
        Mesh m;
        add(m, mg::cylinder(0.06f, 2.4f, 6), {0, 1.2f, 0}, {}, {1, 1, 1}, pal::kDarkWood);
        add(m, mg::cylinder(0.16f, 0.22f, 8), {0, 2.45f, 0}, {}, {1, 1, 1}, pal::kIron);
        return m;
    });
}

MeshRef banner() {
    return shared("banner", [] {
        Mesh m;
        add(m, mg::cylinder(0.05f, 4.2f, 6), {0, 2.1f, 0}, {}, {1, 1, 1}, pal::kDarkWood);
        add(m, mg::box({1.2f, 0.06f, 0.06f}), {0.55f, 4.0f, 0}, {}, {1, 1, 1}, pal::kDarkWood);
        // The cloth starts as a plane lying in X and Z, and the loop below hangs it up by turning
        // its Z into height.
        Mesh cloth = mg::plane(1.1f, 1.8f, 3);
        for (auto& v : cloth.vertices) {
            const float t = v.position.z / 1.8f + 0.5f;  // 0 top .. 1 bottom
            // The top edge lands at 3.95, just under the crossbar, and the bottom at 2.15. The
            // ripple uses the x from before the shift of 0.55, as the whole right side is worked
            // out before the assignment.
            v.position = {v.position.x + 0.55f, 3.95f - t * 1.8f, 0.06f * std::sin(v.position.x * 4)};
            // Swallow-tailed hem.
            if (t > 0.99f && std::fabs(v.position.x - 0.55f) < 0.2f) v.position.y += 0.35f;
            // The plane's own normals still belong to a sheet lying flat. One normal facing out
            // replaces them, so the ripple shows in outline but not in the shading.
            v.normal = {0, 0, 1};
        }
        add(m, doubleSided(painted(cloth, pal::kRoyalRed), pal::kDeepRed), {});
        add(m, mg::cylinder(0.22f, 0.02f, 12), {0.55f, 3.2f, 0.05f}, {90, 0, 0}, {1, 1, 1}, pal::kGold);  // emblem
        return m;
    });
}

void torch(GameObject& parent, Vec3 at) {
    GameObject& t = part(parent, "Torch", at);
    show(t, torchPole(), kWhite);
    // The flame's centre at 2.62 lets its sphere of 0.13 dip into the iron cup, whose rim is at
    // 2.56.
    GameObject& flame = part(t, "Flame", {0, 2.62f, 0});
    show(flame, shared("flameCore", [] { return mg::sphere(0.13f, 8, 6); }), pal::kFire, Surface::Glow);
    addFireEmitter(flame, 0.18f);
}
}  // namespace

void lightBattlefield(GameObject& sun) {
    // Low late-afternoon sun from behind the player's left, so the faces of the coming enemies are lit.
    sun.transform().setEulerAngles({38, 155, 0});
    // An object without a light still gets the sky and fog below.
    if (auto* light = sun.getComponent<engine::Light>()) {
        light->color = pal::kSun;
        light->intensity = 1.05f;
        light->shadows = true;
    }
    // Reuses settings already on the object, so a second call overwrites them instead of adding
    // another component.
    auto* env = sun.getComponent<engine::SceneLighting>();
    if (!env) env = sun.addComponent<engine::SceneLighting>();
    env->ambientSky = pal::kAmbientSky;
    env->ambientGround = pal::kAmbientGround;
    env->fog = true;
    env->fogColor = pal::kFog;
    // A peak 240 away lies about two thirds of the way through this range, which is what fades the
    // mountains.
    env->fogStart = 45;
    env->fogEnd = 340;
    env->skyTop = pal::kSkyTop;
}

// The terrain is sampled in world coordinates around the ground's position and then stored
// relative to it. The object must therefore stand in its final place before this runs.
void buildGround(GameObject& ground) {
    const Vec3 origin = ground.transform().position();
    const Vec3 size = layout::kGroundSize;
    show(ground, shared("terrain", [origin, size] {
             return terrain(origin.x - size.x / 2, origin.z - size.z / 2, size.x, size.z, 80, 110, origin);
         }),
         kWhite);
    GameObject& far = part(ground, "Mountains", {});
    auto& r = show(far, shared("mountains", [] { return mountains(); }), kWhite);
    r.castShadows = false;
    // The mountains' vertices are world coordinates, so the child is moved back to the world
    // origin, wherever the ground itself stands.
    far.transform().setPosition({0, 0, 0});
}

// Grass tufts and pebbles over the field, baked into a few meshes; they catch no shots and cast no
// shadows, they only give the ground a texture and the distances a scale. A band of the field's depth
// is scattered as one and then cut into columns across, each its own mesh, so that an upright phone's
// narrow view draws only the columns it looks at.
Mesh groundDetail(int chunk, int chunks, int column, int columns) {
    Mesh m;
    const Vec3 field{-36, 0, -115};
    constexpr float kWidth = 72;  // metres across
    const float depth = 100.0f / static_cast<float>(chunks);
    // Runs through the same 700 candidates for whichever column is asked for. No hash takes the
    // column as input, so the columns of a band split one scatter between them, with no tuft lost
    // or doubled at a cut.
    for (int i = 0; i < 700; ++i) {
        const float x = field.x + kWidth * hash01(i, chunk, 61);
        // Bands follow one another away from the post: with four of them the first covers z from
        // -18 to -43 and the last ends at -118.
        const float z = -18 - depth * static_cast<float>(chunk) - depth * hash01(i, chunk, 62);
        // With six columns, a point 30 in from the left edge gives 30 / 72 * 6 = 2.5, so column 2.
        // The min keeps a point right on the far edge in the last column instead of one past it.
        const int in = std::min(columns - 1, static_cast<int>((x - field.x) / kWidth * static_cast<float>(columns)));
        if (in != column) continue;
        if (roadDistance(x, z) < 2.5f) continue;
        // One number both picks the kind, tufts below 0.8 and pebbles above, and later turns the
        // pebble.
        const float k = hash01(i, chunk, 63);
        if (k < 0.8f) {
            const float h = 0.25f + 0.35f * hash01(i, chunk, 64);
            const Color c = mix(pal::kDryGrass, pal::kMoss, hash01(i, chunk, 65));
            // Three blades fan out from one spot, leaning -12, 0 and 12 degrees.
            for (int b = 0; b < 3; ++b)
                add(m, mg::cone(0.05f, h, 3), {x + 0.07f * static_cast<float>(b - 1), h / 2, z + 0.05f * static_cast<float>(b % 2)},
                    {12.0f * static_cast<float>(b - 1), 40.0f * static_cast<float>(b), 0}, {1, 1, 1}, c);
        } else {
            add(m, rock(0.08f + 0.1f * hash01(i, chunk, 66), i % 7), {x, 0, z}, {0, 360 * k, 0}, {1, 0.7f, 1}, pal::kStone);
        }
    }
    return m;
}

void buildScenery(GameObject& map) {
    constexpr int kBands = 4, kColumns = 6;
    for (int chunk = 0; chunk < kBands; ++chunk)
        for (int column = 0; column < kColumns; ++column) {
            GameObject& detail = part(map, "GroundDetail", {});
            // The mesh was baked in world coordinates, so its object must sit at the world origin,
            // whatever the map's own position.
            detail.transform().setPosition({0, 0, 0});
            const std::string key = "groundDetail" + std::to_string(chunk) + "/" + std::to_string(column);
            show(detail, shared(key, [chunk, column] { return groundDetail(chunk, kBands, column, kColumns); }), kWhite)
                .castShadows = false;
        }
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 6; ++i) {
            // The walls stand 31.5 to 33 out, short of the 38 where hillHeight starts to rise, so
            // their feet are on level ground.
            const float x = static_cast<float>(side) * (31.5f + 1.5f * hash01(i, side, 8));
            const Vec3 at{x, 0, -22.0f - static_cast<float>(i) * 13.5f};
            // Four variants serve all twelve walls. The right side starts three further on, so two
            // walls facing each other never share a variant. At 13.5 apart and 12 long, they leave
            // gaps of 1.5.
            piece(map, "Wall", at, 0, {1.5f, 2.6f, 12}, wallSegment((i + (side > 0 ? 3 : 0)) % 4));
        }
    const Vec3 rocks[] = {{-9, 0, -38}, {11, 0, -47}, {-17, 0, -60}, {6, 0, -66}, {20, 0, -73}, {-4, 0, -98},
                          {-23, 0, -44}, {24, 0, -58}, {-19, 0, -88}, {17, 0, -100}};
    int n = 0;
    for (Vec3 p : rocks) {
        const float r = 0.8f + 0.5f * hash01(n, 0, 12);
        piece(map, "Rock", p, 37.0f * static_cast<float>(n), {1.6f * r, 1.1f * r, 1.6f * r}, shared("rock" + std::to_string(n % 5), [r, n] {
                  return rock(r, n % 5);
              }), pal::kStone);
        ++n;
    }
    const Vec3 trees[] = {{-24, 0, -30}, {25, 0, -42}, {-26, 0, -70}, {24, 0, -88}, {-12, 0, -108}, {28, 0, -24}};
    n = 0;
    for (Vec3 p : trees) {
        // The box covers the trunk; branches reach further out and stop nothing.
        piece(map, "DeadTree", p, 50.0f * static_cast<float>(n), {0.8f, 5, 0.8f}, deadTree(n % 3));
        ++n;
    }
    // A graveyard on each side of the roads.
    for (int i = 0; i < 14; ++i) {
        // The sides alternate by the parity of i, which also picks the kind of grave below:
        // headstones all fall on the left and wooden crosses on the right.
        const float side = i % 2 ? 1.0f : -1.0f;
        const Vec3 at{side * (18 + 6 * hash01(i, 1, 30)), 0, -40.0f - 4.2f * static_cast<float>(i) - 3 * hash01(i, 2, 30)};
        // Turned about half round, give or take 10 degrees, the mound lies on the side away from
        // the post. The collider is 0.3 deep and covers the marker but not the mound.
        piece(map, "Grave", at, 180 + 20 * (hash01(i, 3, 30) - 0.5f), {0.8f, 1.2f, 0.3f}, grave(i % 4));
    }
    const Vec3 pillars[] = {{-13, 0, -52}, {15, 0, -36}, {-7, 0, -80}};
    for (Vec3 p : pillars) piece(map, "Pillar", p, 30 * p.x, {1.3f, 3.6f, 1.3f}, pillar());
    for (int i = 0; i < 8; ++i) {
        // Made with part, not piece, so the bones get no collider here.
        GameObject& pile = part(map, "BonePile", {});
        pile.transform().setPosition({-20 + 40 * hash01(i, 5, 40), 0, -30 - 70 * hash01(i, 6, 40)});
        pile.transform().setEulerAngles({0, 360 * hash01(i, 7, 40), 0});
        show(pile, bonePile(), kWhite).castShadows = false;
    }
    // The fortress the dead pour out of, far behind the spawn row.
    piece(map, "Gatehouse", {0, 0, -128}, 0, {16, 12, 5}, gatehouse());
    // The fortress stands at height 0 although the ground already climbs here, so its feet are
    // buried: at z = -130 rise is 5 / 30, and a noise of 0.5 lifts the ground by about 1.8.
    piece(map, "Tower", {-14, 0, -130}, 0, {8, 18, 8}, tower());
    piece(map, "Tower", {14, 0, -130}, 25, {8, 18, 8}, tower());
    piece(map, "Tower", {-34, 0, -140}, 60, {8, 18, 8}, tower());
}

// Children are placed in the post's own space, where +Z is toward the enemies once the half turn
// below is applied. Positive z is therefore in front of the player, negative z behind.
void buildPost(GameObject& parent) {
    GameObject& post = part(parent, "Post", {});
    post.transform().setPosition(layout::kPlayerPosition);
    post.transform().setEulerAngles({0, 180, 0});  // the post faces the field (-Z)
    show(post, parapet(), kWhite);
    GameObject& stakesL = part(post, "Stakes", {-4.2f, 0, 3.2f}, {0, 15, 0});
    show(stakesL, stake(), kWhite);
    GameObject& stakesR = part(post, "Stakes", {4.2f, 0, 3.2f}, {0, -15, 0});
    show(stakesR, stake(), kWhite);
    // The barricade eight metres out: the attackers' blows land on it, so they stand wholly in view
    // (their reach is measured from the player, a metre or so beyond it). Low, so it hides no more
    // than their shins.
    const Vec3 barricade[3][2] = {{{-3.0f, 0, 7.3f}, {0, 22, 0}}, {{0, 0, 7.9f}, {}}, {{3.0f, 0, 7.3f}, {0, -22, 0}}};
    // The scale lowers the shared stake mesh to 0.6 of its height; the two outer pieces sit
    // slightly nearer and are angled.
    for (const auto& [at, euler] : barricade) {
        GameObject& b = part(post, "Barricade", at, euler);
        b.transform().setLocalScale({0.8f, 0.6f, 0.6f});
        show(b, stake(), kWhite);
    }
    torch(post, {-3.9f, 0, 0.5f});
    torch(post, {3.9f, 0, 0.5f});
    GameObject& bannerL = part(post, "Banner", {-4.6f, 0, -2.2f});
    show(bannerL, banner(), kWhite);
    // The half turn makes this cloth hang inward like the left one, and shows its darker back to
    // whoever sees the other's front.
    GameObject& bannerR = part(post, "Banner", {4.6f, 0, -2.2f}, {0, 180, 0});
    show(bannerR, banner(), kWhite);
    for (int i = 0; i < 3; ++i) {
        // i % 2 sets the middle barrel 0.7 to the side, so the three stand in a zigzag.
        GameObject& barrel = part(post, "Barrel", {-2.9f + 0.7f * static_cast<float>(i % 2), 0, -1.8f - 0.6f * static_cast<float>(i)});
        show(barrel, shared("barrel", [] {
                 Mesh m = placed(mg::cylinder(0.32f, 0.9f, 10), {0, 0.45f, 0}, {}, {1, 1, 1}, pal::kWood);
                 add(m, mg::cylinder(0.335f, 0.06f, 10), {0, 0.2f, 0}, {}, {1, 1, 1}, pal::kIron);
                 add(m, mg::cylinder(0.335f, 0.06f, 10), {0, 0.7f, 0}, {}, {1, 1, 1}, pal::kIron);
                 return m;
             }),
             kWhite);
    }
    GameObject& crates = part(post, "Crates", {2.8f, 0, -1.6f}, {0, 20, 0});
    show(crates, shared("crates", [] {
             Mesh m = placed(mg::box({0.8f, 0.8f, 0.8f}), {0, 0.4f, 0}, {}, {1, 1, 1}, pal::kWood);
             add(m, mg::box({0.6f, 0.6f, 0.6f}), {0.1f, 1.1f, 0.05f}, {0, 25, 0}, {1, 1, 1}, pal::kDarkWood);
             add(m, mg::box({0.7f, 0.7f, 0.7f}), {0.85f, 0.35f, 0.2f}, {0, -15, 0}, {1, 1, 1}, pal::kWood);
             return m;
         }),
         kWhite);
}

void buildGun(GameObject& gun) {
    show(gun, shared("gun", [] {
             Mesh m;
             // Barrel along +Z with bands and a flared muzzle; the stock toward +Y (down once turned
             // over). Modelled large, then scaled: it sits less than a metre from the eye.
             add(m, mg::cylinder(0.075f, 0.8f, 12), {0, 0, 0.35f}, {90, 0, 0}, {1, 1, 1}, pal::kIron);
             // Turned by -90 degrees, the cone points its tip back into the barrel and its wide
             // end forward, which makes the flare.
             add(m, mg::cone(0.11f, 0.16f, 12), {0, 0, 0.76f}, {-90, 0, 0}, {1, 1, 1}, pal::kGold);
             for (float z : {0.05f, 0.3f, 0.55f}) add(m, mg::cylinder(0.085f, 0.035f, 12), {0, 0, z}, {90, 0, 0}, {1, 1, 1}, pal::kGold);
             add(m, mg::box({0.14f, 0.16f, 0.45f}), {0, 0.07f, -0.12f}, {8, 0, 0}, {1, 1, 1}, pal::kWood);       // stock
             add(m, mg::box({0.1f, 0.2f, 0.08f}), {0, 0.2f, -0.06f}, {-15, 0, 0}, {1, 1, 1}, pal::kDarkWood);  // grip
             add(m, mg::box({0.02f, 0.05f, 0.04f}), {0, -0.1f, 0.7f}, {}, {1, 1, 1}, pal::kGold);            // sight
             add(m, mg::sphere(0.03f, 8, 6), {0, -0.07f, 0.0f}, {}, {1, 1, 0.7f}, pal::kRuby);              // gem
             // Shrinks and shifts the finished gun as a whole, so the parts above keep their
             // proportions and can be edited at the larger size.
             return placed(m, {0, 0, 0.12f}, {}, {0.6f, 0.6f, 0.6f});
         }),
         kWhite)
        .castShadows = false;
}

void buildAimTarget(GameObject& target) {
    auto& r = show(target, shared("aimRing", [] {
                       Mesh m;
                       // Sixteen short boxes stand in a circle of radius 0.35 in the XY plane.
                       // Turning each by -a keeps it square to the centre: at a = 90 it sits at
                       // (0.35, 0) and is turned a quarter.
                       for (int i = 0; i < 16; ++i) {
                           const float a = static_cast<float>(i) / 16 * 360;
                           add(m, mg::box({0.1f, 0.1f, 0.2f}), {0.35f * std::sin(a * engine::mathf::kDeg2Rad), 0.35f * std::cos(a * engine::mathf::kDeg2Rad), 0},
                               {0, 0, -a});
                       }
                       add(m, mg::sphere(0.08f, 8, 6), {});
                       return m;
                   }),
                   {1, 0.25f, 0.15f, 1}, Surface::Glow);
    r.castShadows = false;
}

void buildSpawnPoint(GameObject& point) {
    auto& r = show(point, shared("spawnCircle", [] {
                       Mesh m;
                       Mesh ring = mg::cylinder(2.2f, 0.04f, 28);
                       // The layers are told apart by their tops: this disc ends at 0.05, the dark
                       // inner one at 0.075 and the bars at 0.085. The bars so stay visible, and a
                       // rim from 1.7 to 2.2 is left of this disc.
                       add(m, ring, {0, 0.03f, 0}, {}, {1, 1, 1}, {0.16f, 0.05f, 0.2f, 1});
                       for (int i = 0; i < 6; ++i) {
                           const float a = static_cast<float>(i) * 60;
                           add(m, mg::box({0.12f, 0.05f, 1.9f}), {0, 0.06f, 0}, {0, a, 0}, {1, 1, 1}, {0.6f, 0.25f, 1.0f, 1});
                       }
                       add(m, mg::cylinder(1.7f, 0.05f, 24), {0, 0.05f, 0}, {}, {1, 1, 1}, {0.1f, 0.03f, 0.12f, 1});
                       return m;
                   }),
                   kWhite, Surface::Glow);
    r.castShadows = false;
    addSummoningEmitter(point);
}

}  // namespace game::art
