// Particle presets and projectile meshes.
#include "game/art/effects_art.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/math/mathf.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/render_components.hpp"
#include "game/art/mesh_kit.hpp"
#include "game/art/palette.hpp"

namespace game::art {

namespace mg = engine::meshgen;
namespace pal = palette;
using engine::GameObject;
using engine::ParticleSettings;
using engine::ParticleSystem;

namespace {
constexpr Color kWhite{1, 1, 1, 1};

Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
// Each channel stops at 1, so a strong factor pushes a colour toward white; alpha is kept. A
// factor below 1 darkens, as the bullet trail uses it.
Color brighter(Color c, float k) { return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a}; }

// Adds a new system on each call, so an effect can layer several on one object, such as sparks,
// flash and dust.
ParticleSystem& emitter(GameObject& obj, const ParticleSettings& s) {
    auto* p = obj.addComponent<ParticleSystem>();
    p->settings = s;
    return *p;
}

// A one-off burst: everything at once, nothing after.
ParticleSettings burst(int count, float life, float speedMin, float speedMax, float size, Color start, Color end) {
    ParticleSettings s;
    s.looping = false;
    s.duration = 0.01f;
    s.rateOverTime = 0;
    s.burst = count;
    // Lifetimes spread from 60 to 100 percent of `life`, so the particles do not all vanish
    // together: 0.45 gives 0.27 to 0.45 seconds.
    s.lifetimeMin = life * 0.6f;
    s.lifetimeMax = life;
    s.speedMin = speedMin;
    s.speedMax = speedMax;
    s.sizeStart = size;
    // Particles shrink to a fifth by default. Smoke, dust and rings overwrite this afterwards,
    // because they have to grow.
    s.sizeEnd = size * 0.2f;
    s.colorStart = start;
    s.colorEnd = end;
    // The cap equals the burst, so a caller that raises `burst` later must raise this too.
    s.maxParticles = count;
    return s;
}

void glowBall(GameObject& parent, Color color, float radius) {
    GameObject& g = part(parent, "Glow", {});
    // The mesh has radius 1 and the size sits in the child's scale, so one sphere serves every
    // radius and the parent's own scale stays untouched.
    g.transform().setLocalScale({radius, radius, radius});
    show(g, shared("glowCore", [] { return mg::sphere(1, 10, 8); }), brighter(color, 1.3f), Surface::Glow);
}
}  // namespace

ParticleSystem& addFireEmitter(GameObject& obj, float size) {
    ParticleSettings s;
    s.rateOverTime = 26;
    s.lifetimeMin = 0.35f;
    s.lifetimeMax = 0.7f;
    s.speedMin = 0.2f;
    s.speedMax = 0.5f;
    s.radius = size * 0.3f;
    s.sizeStart = size * 2.2f;
    s.sizeEnd = size * 0.4f;
    s.colorStart = {1.0f, 0.65f, 0.2f, 0.9f};
    s.colorEnd = {0.9f, 0.2f, 0.05f, 0};
    s.gravity = {0, 1.6f, 0};  // hot air rises
    // Headroom: 26 a second living at most 0.7 seconds is about 18 alive at once.
    s.maxParticles = 40;
    return emitter(obj, s);
}

ParticleSystem& addSummoningEmitter(GameObject& obj) {
    ParticleSettings s;
    s.rateOverTime = 6;
    s.lifetimeMin = 1.2f;
    s.lifetimeMax = 2.2f;
    s.speedMin = 0.05f;
    s.speedMax = 0.2f;
    s.shape = ParticleSettings::Shape::Ring;
    s.radius = 1.9f;
    s.sizeStart = 0.35f;
    s.sizeEnd = 0.05f;
    s.colorStart = {0.65f, 0.3f, 1.0f, 0.8f};
    s.colorEnd = {0.3f, 0.1f, 0.6f, 0};
    s.gravity = {0, 0.9f, 0};
    // 6 a second for at most 2.2 seconds keeps about 13 alive.
    s.maxParticles = 24;
    return emitter(obj, s);
}

void buildBulletVisual(GameObject& bullet, Color color, float radius) {
    // Drawn at about half the body's radius: the glow and its streak stay narrower than a skeleton at
    // the range fights happen, so a shot never hides the lane it flies down.
    radius *= 0.55f;
    // From here on `radius` is the reduced one: a wizard spark's 0.16 becomes a ball of 0.088,
    // with streak particles from 0.22 down to about 0.05.
    glowBall(bullet, color, radius);
    ParticleSettings s;
    // Emission follows the distance flown and not time, so the streak keeps its spacing whatever
    // the bullet's speed.
    s.rateOverTime = 0;
    s.rateOverDistance = 6;
    s.lifetimeMin = 0.12f;
    s.lifetimeMax = 0.22f;
    s.speedMin = 0;
    s.speedMax = 0.2f;
    s.sizeStart = radius * 2.5f;
    s.sizeEnd = radius * 0.6f;
    s.colorStart = withAlpha(color, 0.5f);
    s.colorEnd = withAlpha(color, 0);
    s.maxParticles = 40;
    emitter(bullet, s);
}

void buildBulletTrail(GameObject& trail, Color color) {
    ParticleSettings s;
    s.rateOverTime = 0;
    s.rateOverDistance = 9;
    s.lifetimeMin = 0.25f;
    s.lifetimeMax = 0.4f;
    s.speedMin = 0;
    s.speedMax = 0.3f;
    s.sizeStart = 0.08f;
    s.sizeEnd = 0.015f;
    s.colorStart = withAlpha(brighter(color, 0.9f), 0.5f);
    s.colorEnd = withAlpha(color, 0);
    s.maxParticles = 60;
    emitter(trail, s);
}

void buildMuzzleFlash(GameObject& flash, Color color) {
    // Half a metre from the lens: small and quick, or it covers the field it fires at.
    ParticleSettings s = burst(8, 0.07f, 2, 5, 0.09f, withAlpha(brighter(color, 1.2f), 1), withAlpha(color, 0));
    s.shape = ParticleSettings::Shape::Cone;
    s.coneAngle = 16;
    s.stretch = 0.02f;
    emitter(flash, s);
    // A second system on the same object. Its end size replaces the burst's 0.02, so the smoke
    // swells from 0.1 to 0.28 while it fades.
    ParticleSettings smoke = burst(3, 0.35f, 0.3f, 0.9f, 0.1f, {0.6f, 0.58f, 0.55f, 0.25f}, {0.5f, 0.5f, 0.5f, 0});
    smoke.shape = ParticleSettings::Shape::Cone;
    smoke.coneAngle = 30;
    smoke.blend = ParticleSettings::Blend::Alpha;
    smoke.sizeEnd = 0.28f;
    smoke.gravity = {0, 0.6f, 0};
    emitter(flash, smoke);
}

// Three layers scaled by `radius`: sparks that fall, a brief flash and dust that drifts up. Only
// the sparks and the flash take the shot's colour; the dust stays earth brown.
void buildImpact(GameObject& impact, Color color, float radius) {
    ParticleSettings sparks = burst(18, 0.45f, 2, 6, radius * 0.35f, withAlpha(brighter(color, 1.2f), 1), withAlpha(color, 0));
    sparks.gravity = {0, -9.81f, 0};
    sparks.stretch = 0.04f;
    sparks.drag = 1.5f;
    emitter(impact, sparks);
    ParticleSettings flash = burst(2, 0.16f, 0, 0.1f, radius * 3.2f, withAlpha(brighter(color, 1.4f), 0.9f), withAlpha(color, 0));
    // Grows from 3.2 to 4 radii instead of shrinking to 0.64.
    flash.sizeEnd = radius * 4;
    emitter(impact, flash);
    ParticleSettings dust = burst(8, 0.9f, 0.3f, 1.2f, radius * 1.2f, {0.45f, 0.4f, 0.34f, 0.45f}, {0.4f, 0.36f, 0.3f, 0});
    dust.blend = ParticleSettings::Blend::Alpha;
    dust.sizeEnd = radius * 2.6f;
    dust.gravity = {0, 0.4f, 0};
    emitter(impact, dust);
}

// Sizes are fixed, as there is no radius to scale by: dust spreads and rises while small clods are
// thrown out and drop back.
void buildMissPuff(GameObject& puff) {
    ParticleSettings dust = burst(10, 0.9f, 0.4f, 1.6f, 0.45f, {0.55f, 0.47f, 0.36f, 0.7f}, {0.5f, 0.44f, 0.36f, 0});
    dust.blend = ParticleSettings::Blend::Alpha;
    dust.sizeEnd = 1.3f;
    dust.gravity = {0, 0.5f, 0};
    dust.drag = 2;
    emitter(puff, dust);
    ParticleSettings clods = burst(6, 0.5f, 2, 3.5f, 0.12f, {0.32f, 0.26f, 0.2f, 1}, {0.3f, 0.25f, 0.2f, 0});
    clods.blend = ParticleSettings::Blend::Alpha;
    clods.gravity = {0, -9.81f, 0};
    emitter(puff, clods);
}

void buildAreaBlast(GameObject& blast, Color color, float radius) {
    // Speeds scale with the radius, so the ring matches the blast at any size: 1.8 radii a second
    // for 0.55 seconds is about one radius of travel before drag.
    ParticleSettings ring = burst(60, 0.55f, radius * 1.4f, radius * 1.8f, radius * 0.2f, withAlpha(color, 0.6f),
                                  withAlpha(color, 0));
    ring.shape = ParticleSettings::Shape::Ring;
    ring.blend = ParticleSettings::Blend::Alpha;  // many overlap: added up they would burn to white
    ring.radius = radius * 0.1f;
    ring.sizeEnd = radius * 0.35f;
    ring.drag = 2.5f;
    emitter(blast, ring);
    ParticleSettings fire = burst(30, 0.8f, radius * 0.3f, radius * 0.9f, radius * 0.35f, withAlpha(brighter(color, 1.2f), 0.45f),
                                  withAlpha(color, 0));
    fire.gravity = {0, radius * 0.4f, 0};
    fire.drag = 2;
    fire.blend = ParticleSettings::Blend::Alpha;
    emitter(blast, fire);
    // Ember size and gravity stay fixed while their speed scales, so in a bigger blast they fly
    // farther but look no larger.
    ParticleSettings embers = burst(30, 1.4f, radius * 0.6f, radius * 1.3f, 0.12f, {1, 1, 0.8f, 1}, withAlpha(color, 0));
    embers.gravity = {0, -6, 0};
    embers.stretch = 0.05f;
    emitter(blast, embers);
    GameObject& dome = part(blast, "Dome", {});
    // A flattened ball well inside the blast: for radius 5 it is 1.5 wide from the centre and 1.05
    // high.
    const float r = radius * 0.3f;
    dome.transform().setLocalScale({r, r * 0.7f, r});
    // Uses the same mesh name as glowBall, so both recipes must stay the same unit sphere.
    show(dome, shared("glowCore", [] { return mg::sphere(1, 10, 8); }), withAlpha(color, 0.3f), Surface::GlowGhost);
}

void buildShieldBreak(GameObject& b) {
    ParticleSettings shards = burst(40, 1.0f, 2, 7, 0.22f, withAlpha(pal::kShieldBlue, 0.95f), withAlpha(pal::kShieldBlue, 0));
    shards.gravity = {0, -7, 0};
    shards.blend = ParticleSettings::Blend::Alpha;
    shards.radius = 1.0f;
    shards.sizeEnd = 0.08f;
    emitter(b, shards);
    ParticleSettings flash = burst(2, 0.3f, 0, 0.5f, 2.4f, {0.7f, 0.85f, 1, 0.5f}, withAlpha(pal::kShieldBlue, 0));
    emitter(b, flash);
}

void buildArrow(GameObject& arrow) {
    // The arrow points along +Z: shaft and head are turned 90 degrees about X, with the head in
    // front and the feathers behind. Wood, iron and feather colours are in the mesh, so the tint
    // is white.
    show(arrow, shared("arrow", [] {
             Mesh m;
             add(m, mg::cylinder(0.014f, 0.8f, 5), {}, {90, 0, 0}, {1, 1, 1}, pal::kWood);
             add(m, mg::cone(0.035f, 0.11f, 4), {0, 0, 0.45f}, {90, 0, 0}, {1, 1, 1}, pal::kIron);
             // Each vane is a box through the shaft's axis and sticks out on both sides, so three
             // of them at 0, 120 and 240 degrees show six feather edges.
             for (int i = 0; i < 3; ++i)
                 add(m, mg::box({0.004f, 0.06f, 0.14f}), {0, 0, -0.34f}, {0, 0, 120.0f * static_cast<float>(i)}, {1, 1, 1},
                     pal::kErmine);
             return m;
         }),
         kWhite);
}

void buildWizardSpark(GameObject& spark) { buildBulletVisual(spark, pal::kWizardSpark, 0.16f); }

void buildMeteor(GameObject& meteor, float radius) {
    GameObject& body = part(meteor, "Rock", {});
    // The scale is on the child and not on the meteor, since the emitters below already multiply
    // their sizes by `radius`.
    body.transform().setLocalScale({radius, radius, radius});
    show(body, shared("meteorRock", [] {
             Mesh m = rock(1, 77);
             // Colour depends on the vertex position alone, cut to whole cells, so vertices at the
             // same spot match and no seam shows between faces.
             for (auto& v : m.vertices) {
                 // Cracks of lava between the dark plates.
                 const float k = hash01(static_cast<int>(v.position.x * 9), static_cast<int>(v.position.z * 9 + v.position.y * 5), 3);
                 v.color = k > 0.7f ? Color{1, 0.45f, 0.1f, 1} : Color{0.22f, 0.16f, 0.14f, 1};
             }
             return m;
         }),
         {1, 1, 1, 1})
        .material.emissive = {0.5f, 0.15f, 0.02f, 1};
    ParticleSettings fire;
    fire.rateOverTime = 30;
    fire.rateOverDistance = 3;
    fire.lifetimeMin = 0.4f;
    fire.lifetimeMax = 0.8f;
    fire.speedMin = 0.2f;
    fire.speedMax = 1.0f;
    fire.radius = radius * 0.6f;
    fire.sizeStart = radius * 2.4f;
    fire.sizeEnd = radius * 0.5f;
    fire.colorStart = {1, 0.6f, 0.15f, 0.9f};
    fire.colorEnd = {0.6f, 0.1f, 0.05f, 0};
    fire.maxParticles = 120;
    emitter(meteor, fire);
    // Starts as a copy of the fire, so the shortest life, speeds, spawn radius, start size and
    // particle cap carry over. A change to those above changes the smoke too.
    ParticleSettings smoke = fire;
    smoke.blend = ParticleSettings::Blend::Alpha;
    smoke.rateOverTime = 12;
    smoke.rateOverDistance = 1;
    smoke.lifetimeMax = 1.6f;
    smoke.colorStart = {0.25f, 0.22f, 0.2f, 0.5f};
    smoke.colorEnd = {0.3f, 0.28f, 0.26f, 0};
    // Grows from 2.4 to 3 radii, while the fire shrinks.
    smoke.sizeEnd = radius * 3;
    emitter(meteor, smoke);
}

void buildStormStrike(GameObject& strike) {
    show(strike, shared("lightning", [] {
             Mesh m;
             // A jagged bolt of thin segments from 14 m up to the ground, with two forks.
             Vec3 p{0, 14, 0};
             for (int i = 0; i < 9; ++i) {
                 // Hashes with fixed seeds give the same bolt each time. Every joint lies within
                 // 0.8 m of the axis and about 1.56 m below the last, the first at 12.44.
                 Vec3 q{(hash01(i, 1, 55) - 0.5f) * 1.6f, 14 - 14.0f * static_cast<float>(i + 1) / 9, (hash01(i, 2, 55) - 0.5f) * 1.6f};
                 // The last joint is forced to the origin, so the bolt hits exactly where the
                 // object stands.
                 if (i == 8) q = {0, 0, 0};
                 Vec3 d = q - p;
                 const float len = d.length();
                 // A look rotation has no defined roll when its direction is parallel to the up
                 // vector, so a segment within about 8 degrees of vertical uses forward as up.
                 const engine::Quat rot = engine::Quat::lookRotation(d.normalized(), std::fabs(d.y) > 0.99f * len ? Vec3::forward() : Vec3::up());
                 Mesh seg = mg::box({0.12f, 0.12f, len});
                 // The box is centred on its own origin and runs along Z, hence the midpoint as
                 // its place and `len` as its depth.
                 m.append(seg, engine::Mat4::trs((p + q) * 0.5f, rot, {1, 1, 1}));
                 // The forks leave the joints at about 7.8 and 3.1 m and end 2.5 m lower, so even
                 // the lower one stops at about 0.6 m, above the ground.
                 if (i == 3 || i == 6) {
                     Vec3 f = q + Vec3{(hash01(i, 3, 55) - 0.5f) * 3, -2.5f, (hash01(i, 4, 55) - 0.5f) * 3};
                     Vec3 fd = f - q;
                     m.append(mg::box({0.07f, 0.07f, fd.length()}),
                              engine::Mat4::trs((q + f) * 0.5f, engine::Quat::lookRotation(fd.normalized()), {1, 1, 1}));
                 }
                 // The next segment starts where this one ended, which keeps the bolt unbroken.
                 p = q;
             }
             return m;
         }),
         {0.85f, 0.92f, 1, 1}, Surface::Glow);
    // The sparks come from the object's origin, the point where the bolt lands.
    ParticleSettings flash = burst(24, 0.35f, 2, 6, 0.4f, {0.8f, 0.9f, 1, 1}, {0.4f, 0.6f, 1, 0});
    flash.stretch = 0.05f;
    emitter(strike, flash);
}

}  // namespace game::art
