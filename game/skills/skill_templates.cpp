// How the meteor, its blast and the storm strike are put together: bodies, colliders, components, looks.
#include "game/skills/skill_templates.hpp"

#include <cstdint>
#include <memory>

#include "engine/audio/audio.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/art/effects_art.hpp"
#include "game/audio/sound_bank.hpp"
#include "game/combat/combat_layers.hpp"
#include "game/weapons/area_volume_lifetime.hpp"
#include "game/weapons/bullet_nuke_area.hpp"
#include "game/weapons/bullet_settings.hpp"
#include "game/weapons/explosion_nova_green_destroy.hpp"
#include "game/weapons/projectile_flight.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::TemplateRef;

constexpr engine::Color kMeteorFire{1.0f, 0.5f, 0.15f, 1};
constexpr float kMeteorRadius = 0.7f;   // metres, the rock and its collider
constexpr float kMeteorMass = 1;        // kilograms: the push over one step gives push / 50 m/s
constexpr float kStrikeSeconds = 0.45f;  // a strike's life, game seconds

TemplateRef make(std::string name, std::function<void(GameObject&)> build) {
    return std::make_shared<const engine::Template>(engine::Template{std::move(name), std::move(build)});
}

TemplateRef meteorArea() {
    return make("AreaDamageMeteor", [](GameObject& root) {
        // A little beyond the damage reach, so skeletons just out of reach still close their latch.
        root.layer = combat::kPlayerBulletLayer;
        root.addComponent<engine::Rigidbody>()->isKinematic = true;
        auto* volume = root.addComponent<engine::SphereCollider>();
        volume->radius = static_cast<float>(kMeteorReach) + 1;
        volume->isTrigger = true;
        auto* boom = root.addComponent<engine::AudioSource>();  // the sound check may silence it
        boom->clip = soundClip(Sound::Meteor);
        boom->playOnAwake = true;
        root.addComponent<AreaVolumeLifetime>();
        art::buildAreaBlast(root, kMeteorFire, static_cast<float>(kMeteorReach));
    });
}

SkillTemplates build() {
    SkillTemplates t;
    t.meteorArea = meteorArea();
    TemplateRef burst = make("MeteorImpact", [](GameObject& root) { art::buildImpact(root, kMeteorFire, 1.2f); });
    TemplateRef area = t.meteorArea;
    t.byName["Meteor"] = make("Meteor", [burst, area](GameObject& root) {
        root.layer = combat::kPlayerBulletLayer;
        auto* rb = root.addComponent<engine::Rigidbody>();
        rb->mass = kMeteorMass;
        rb->useGravity = true;
        root.addComponent<engine::SphereCollider>()->radius = kMeteorRadius;
        art::buildMeteor(root, kMeteorRadius);
        root.addComponent<BulletProjectile>()->impactParticle = burst;
        root.addComponent<BulletNukeArea>()->AreaDamageBullet = area;
        // The skill writes its damage here; the reach is the meteor's own.
        root.addComponent<BulletSettings>()->AreaDamageDistance = kMeteorReach;
    });
    t.withRigidBody.insert("Meteor");
    t.byName["StormStrike"] = make("StormStrike", [](GameObject& root) {
        // The skill places strikes pitched up by 90 degrees; the bolt inside stands upright again.
        GameObject* bolt = root.world().createObject("Bolt", &root.transform());
        bolt->transform().setLocalEulerAngles({90, 0, 0});
        art::buildStormStrike(*bolt);
        root.addComponent<ExplosionNovaGreenDestroy>()->destroyTime = kStrikeSeconds;
    });
    return t;
}

}  // namespace

TemplateRef SkillTemplates::find(const std::string& name) const {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

const SkillTemplates& skillTemplates() {
    static const SkillTemplates templates = build();
    return templates;
}

}  // namespace game
