// How the projectiles and effects are put together: bodies, colliders, components, looks.
#include "game/weapons/projectile_templates.hpp"

#include <memory>

#include "engine/audio/audio.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/combat/combat_layers.hpp"
#include "game/art/effects_art.hpp"
#include "game/audio/sound_bank.hpp"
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

// A short-lived effect that removes itself.
TemplateRef selfRemoving(std::string name, float seconds, std::function<void(GameObject&)> look) {
    return make(std::move(name), [seconds, look](GameObject& root) {
        look(root);
        root.addComponent<ExplosionNovaGreenDestroy>()->destroyTime = seconds;
    });
}

struct BulletLook {
    Color color;
    float radius;        // metres, also the collider
    float mass;          // kilograms: the gun's push of 2600 over one step gives 52 / mass m/s
    bool effectSounds;   // EffectProjectile (its effects follow the sound setting)
};

TemplateRef missPuff() {
    static const TemplateRef puff = make("MissPuff", [](GameObject& root) { art::buildMissPuff(root); });
    return puff;
}

// The body of a player projectile: a sphere that falls, a glowing core whose emitter is the first
// particle effect (the impact keeps it), and a trail on a child (shed at the impact).
void bulletBody(GameObject& root, const BulletLook& look, const TemplateRef& flame, const TemplateRef& impact,
                const TemplateRef& muzzle) {
    root.layer = combat::kPlayerBulletLayer;
    auto* rb = root.addComponent<engine::Rigidbody>();
    rb->mass = look.mass;
    rb->useGravity = true;
    root.addComponent<engine::SphereCollider>()->radius = look.radius;
    art::buildBulletVisual(root, look.color, look.radius);
    GameObject* trail = root.world().createObject("BulletTrail", &root.transform());
    art::buildBulletTrail(*trail, look.color);
    ProjectileFlight* flight = look.effectSounds ? static_cast<ProjectileFlight*>(root.addComponent<EffectProjectile>())
                                                 : static_cast<ProjectileFlight*>(root.addComponent<BulletProjectile>());
    flight->impactParticle = impact;
    flight->missParticle = missPuff();
    flight->projectileParticle.prefab = flame;
    flight->muzzleParticle.prefab = muzzle;
}

ProjectileTemplates build() {
    ProjectileTemplates t;
    const Color standard{1.0f, 0.82f, 0.35f, 1};
    const Color nuke{0.45f, 1.0f, 0.35f, 1};
    const Color spread{0.45f, 0.8f, 1.0f, 1};
    const Color twin{1.0f, 0.45f, 0.3f, 1};

    // The projectile removes its impact after 3.5 s, its muzzle flash after 1.5 s, its flight effect after 3 s.
    TemplateRef impact = make("BulletImpact", [standard](GameObject& root) { art::buildImpact(root, standard, 0.3f); });
    TemplateRef muzzle = make("MuzzleFlash", [standard](GameObject& root) { art::buildMuzzleFlash(root, standard); });
    TemplateRef flame = make("BulletFlame", [standard](GameObject& root) { art::buildBulletTrail(root, standard); });
    TemplateRef novaBurst = make("ExplosionNovaGreen", [nuke](GameObject& root) { art::buildImpact(root, nuke, 1.0f); });

    t.areaDamage = make("AreaDamageNova", [nuke](GameObject& root) {
        // Reaches a little beyond the damage reach, so skeletons just out of reach still close their latch.
        root.layer = combat::kPlayerBulletLayer;
        root.addComponent<engine::Rigidbody>()->isKinematic = true;  // kinematic, so it also meets the shields
        auto* volume = root.addComponent<engine::SphereCollider>();
        volume->radius = 7;
        volume->isTrigger = true;
        auto* blast = root.addComponent<engine::AudioSource>();  // the sound check may silence it
        blast->clip = soundClip(Sound::AreaBlast);
        blast->playOnAwake = true;
        root.addComponent<AreaVolumeLifetime>();
        art::buildAreaBlast(root, nuke, 6);
    });
    t.shieldBreak = selfRemoving("ShieldBreakExplosion", 1.5f, [](GameObject& root) { art::buildShieldBreak(root); });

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

    t.arrow = make("SkeletonArrow", [](GameObject& root) { art::buildArrow(root); });
    t.spark = make("WizardSpark", [](GameObject& root) { art::buildWizardSpark(root); });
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
