// How the projectiles and effects are put together: bodies, colliders, components, looks.
#include "game/weapons/projectile_templates.hpp"

#include <memory>

#include "engine/audio/audio.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/particles.hpp"
#include "game/combat/combat_layers.hpp"
#include "game/combat/placeholder_visuals.hpp"
#include "game/weapons/area_volume_lifetime.hpp"
#include "game/weapons/bullet_nuke_area.hpp"
#include "game/weapons/explosion_nova_green_destroy.hpp"
#include "game/weapons/projectile_flight.hpp"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::TemplateRef;

TemplateRef make(std::string name, std::function<void(GameObject&)> build) {
    return std::make_shared<const engine::Template>(engine::Template{std::move(name), std::move(build)});
}

// A looping glow that follows its object.
engine::ParticleSystem& glowParticles(GameObject& o, Color c, float size) {
    auto* p = o.addComponent<engine::ParticleSystem>();
    engine::ParticleSettings& s = p->settings;
    s.rateOverTime = 40;
    s.lifetimeMin = 0.05f;
    s.lifetimeMax = 0.12f;
    s.speedMax = 0.2f;
    s.sizeStart = size;
    s.sizeEnd = size * 0.3f;
    s.colorStart = c;
    s.colorEnd = {c.r, c.g, c.b, 0};
    s.maxParticles = 16;
    return *p;
}

// A streak left along the way the object moves.
void trailParticles(GameObject& o, Color c, float size) {
    auto* p = o.addComponent<engine::ParticleSystem>();
    engine::ParticleSettings& s = p->settings;
    s.rateOverTime = 0;
    s.rateOverDistance = 6;
    s.lifetimeMin = 0.2f;
    s.lifetimeMax = 0.35f;
    s.speedMax = 0;
    s.sizeStart = size;
    s.sizeEnd = 0;
    s.colorStart = {c.r, c.g, c.b, 0.8f};
    s.colorEnd = {c.r, c.g, c.b, 0};
    s.maxParticles = 64;
}

// One outward burst.
void burstParticles(GameObject& o, Color c, float size, int count, float speed,
                    engine::ParticleSettings::Shape shape = engine::ParticleSettings::Shape::Sphere) {
    auto* p = o.addComponent<engine::ParticleSystem>();
    engine::ParticleSettings& s = p->settings;
    s.looping = false;
    s.duration = 0.1f;
    s.rateOverTime = 0;
    s.burst = count;
    s.lifetimeMin = 0.25f;
    s.lifetimeMax = 0.6f;
    s.speedMin = speed * 0.4f;
    s.speedMax = speed;
    s.sizeStart = size;
    s.sizeEnd = 0;
    s.colorStart = c;
    s.colorEnd = {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 0};
    s.drag = 2;
    s.shape = shape;
    s.maxParticles = count;
}

// A short-lived burst that removes itself.
TemplateRef burst(std::string name, Color c, float size, int count, float speed, float seconds,
                  engine::ParticleSettings::Shape shape = engine::ParticleSettings::Shape::Sphere) {
    return make(std::move(name), [=](GameObject& root) {
        burstParticles(root, c, size, count, speed, shape);
        root.addComponent<ExplosionNovaGreenDestroy>()->destroyTime = seconds;
    });
}

// A 0.4 s falling noise burst for the area blast; a fixed generator keeps the game's own random stream untouched.
engine::AudioClipRef blastClip() {
    static const engine::AudioClipRef clip = [] {
        auto c = std::make_shared<engine::AudioClip>();
        c->name = "AreaBlast";
        const int n = c->sampleRate * 2 / 5;
        uint32_t state = 0x1234567u;
        c->samples.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            state = state * 1664525u + 1013904223u;
            const float noise = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2 - 1;
            const float fade = 1 - static_cast<float>(i) / static_cast<float>(n);
            c->samples[static_cast<size_t>(i)] = noise * fade * fade * 0.8f;
        }
        return engine::AudioClipRef(c);
    }();
    return clip;
}

struct BulletLook {
    Color color;
    float radius;        // metres, also the collider
    float mass;          // kilograms: the gun's push of 2600 over one step gives 52 / mass m/s
    bool effectSounds;   // EffectProjectile (its effects follow the sound setting)
};

// The body of a player projectile: a sphere that falls, a glowing core (the first particle effect,
// which the impact keeps) and a trail (shed at the impact).
void bulletBody(GameObject& root, const BulletLook& look, const TemplateRef& flame, const TemplateRef& impact,
                const TemplateRef& muzzle) {
    root.layer = combat::kPlayerBulletLayer;
    auto* rb = root.addComponent<engine::Rigidbody>();
    rb->mass = look.mass;
    rb->useGravity = true;
    root.addComponent<engine::SphereCollider>()->radius = look.radius;
    glowParticles(root, look.color, look.radius * 3);
    combat::placeholder::glow(root, look.radius, look.color);
    GameObject* trail = root.world().createObject("BulletTrail", &root.transform());
    trailParticles(*trail, look.color, look.radius * 1.5f);
    combat::placeholder::trail(*trail, 1.2f, look.color);
    ProjectileFlight* flight = look.effectSounds ? static_cast<ProjectileFlight*>(root.addComponent<EffectProjectile>())
                                                 : static_cast<ProjectileFlight*>(root.addComponent<BulletProjectile>());
    flight->impactParticle = impact;
    flight->projectileParticle.prefab = flame;
    flight->muzzleParticle.prefab = muzzle;
}

ProjectileTemplates build() {
    ProjectileTemplates t;
    const Color standard{1.0f, 0.82f, 0.35f, 1};
    const Color nuke{0.45f, 1.0f, 0.35f, 1};
    const Color spread{0.45f, 0.8f, 1.0f, 1};
    const Color twin{1.0f, 0.45f, 0.3f, 1};

    // The projectile removes its impact after 3.5 s and its muzzle flash after 1.5 s.
    TemplateRef impact = make("BulletImpact", [standard](GameObject& root) {
        burstParticles(root, standard, 0.25f, 18, 5);
    });
    TemplateRef muzzle = make("MuzzleFlash", [standard](GameObject& root) {
        burstParticles(root, standard, 0.2f, 8, 2, engine::ParticleSettings::Shape::Cone);
    });
    TemplateRef flame = make("BulletFlame", [standard](GameObject& root) { glowParticles(root, standard, 0.25f); });
    TemplateRef novaBurst = make("ExplosionNovaGreen", [nuke](GameObject& root) {
        burstParticles(root, nuke, 0.8f, 48, 9, engine::ParticleSettings::Shape::Ring);
    });

    t.areaDamage = make("AreaDamageNova", [nuke](GameObject& root) {
        // Reaches a little beyond the damage reach, so skeletons just out of reach still close their latch.
        root.layer = combat::kPlayerBulletLayer;
        root.addComponent<engine::Rigidbody>()->isKinematic = true;  // kinematic, so it also meets the shields
        auto* volume = root.addComponent<engine::SphereCollider>();
        volume->radius = 7;
        volume->isTrigger = true;
        auto* blast = root.addComponent<engine::AudioSource>();  // the sound check may silence it
        blast->clip = blastClip();
        blast->playOnAwake = true;
        root.addComponent<AreaVolumeLifetime>();
        burstParticles(root, nuke, 1.2f, 64, 14, engine::ParticleSettings::Shape::Ring);
    });
    t.shieldBreak = burst("ShieldBreakExplosion", {0.5f, 0.6f, 1.0f, 1}, 0.5f, 40, 6, 1.0f);

    t.bullets["StandartBullet"] = make("StandartBullet", [=](GameObject& root) {
        bulletBody(root, {standard, 0.15f, 0.35f, false}, flame, impact, muzzle);
    });
    t.bullets["SeperateBullet"] = make("SeperateBullet", [=](GameObject& root) {
        bulletBody(root, {spread, 0.13f, 0.35f, false}, flame, impact, muzzle);
    });
    t.bullets["DoubleShotBullet"] = make("DoubleShotBullet", [=](GameObject& root) {
        bulletBody(root, {twin, 0.15f, 0.35f, false}, flame, impact, muzzle);
    });
    TemplateRef area = t.areaDamage;
    t.bullets["NukeAreaBullet"] = make("NukeAreaBullet", [=](GameObject& root) {
        bulletBody(root, {nuke, 0.25f, 0.6f, true}, flame, novaBurst, muzzle);
        root.addComponent<BulletNukeArea>()->AreaDamageBullet = area;
    });
    t.areaBullets.insert("NukeAreaBullet");

    t.arrow = make("SkeletonArrow", [](GameObject& root) { combat::placeholder::arrow(root); });
    t.spark = make("WizardSpark", [](GameObject& root) {
        glowParticles(root, {0.7f, 0.4f, 1.0f, 1}, 0.5f);
        combat::placeholder::glow(root, 0.18f, {0.7f, 0.4f, 1.0f, 1});
    });
    return t;
}

}  // namespace

TemplateRef ProjectileTemplates::bullet(const std::string& name) const {
    auto it = bullets.find(name);
    return it == bullets.end() ? nullptr : it->second;
}

bool ProjectileTemplates::leavesArea(const std::string& name) const { return areaBullets.count(name) > 0; }

const ProjectileTemplates& projectileTemplates() {
    static const ProjectileTemplates templates = build();
    return templates;
}

}  // namespace game
