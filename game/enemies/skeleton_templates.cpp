// How a skeleton is put together from its catalogue entry.
#include "game/enemies/skeleton_templates.hpp"

#include <memory>

#include "engine/animation/animator.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/combat/combat_layers.hpp"
#include "game/art/skeleton_art.hpp"
#include "game/core/battle_values.hpp"
#include "game/enemies/general_shield_effect.hpp"
#include "game/enemies/skeleton_kind.hpp"
#include "game/enemies/skeleton_manager.hpp"
#include "game/enemies/wizard_shield_effect.hpp"
#include "packages/ai/ai_agent.hpp"
#include "packages/hud/hud_marker.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec3;

// The standing body: a capsule from the feet (the object's origin) to the top of the skull, metres.
constexpr float kBodyRadius = 0.35f;
constexpr float kBodyHeight = 1.8f;
// How much larger than its solid part a shield's hit-counting trigger is, metres: a bullet stops
// collideOffset (0.15) short of the solid surface and must already be inside the trigger there.
constexpr float kTriggerMargin = 0.35f;
// Metres from the camera beyond which a skeleton (under 80 pixels tall on a phone) animates at half
// rate, and (under 40 pixels) at a quarter.
constexpr float kHalfRateDistance = 25;
constexpr float kQuarterRateDistance = 50;

const char* enemyTag() { return BattleValues::Instance ? BattleValues::Instance->enemeyTag.c_str() : "Respawn"; }

// Shields ride in their skeleton's own bodies (its kinematic body carries the solid part, its trigger
// volume the hit-counting part), so a horde moves one body per skeleton instead of three; contacts
// and hits still name the shield's object and its layer.
void addBoxShield(GameObject& skeleton, const ShieldSpec& spec) {
    GameObject* shield = skeleton.world().createObject("Shield", &skeleton.transform());
    shield->layer = combat::kShieldLayer;
    shield->transform().setLocalPosition(spec.offset);
    auto* solid = shield->addComponent<engine::BoxCollider>();  // first box: the solid one
    solid->size = spec.size;
    solid->partOfParentBody = true;
    auto* trigger = shield->addComponent<engine::BoxCollider>();
    trigger->size = spec.size + Vec3{kTriggerMargin, kTriggerMargin, kTriggerMargin} * 2.0f;
    trigger->isTrigger = true;
    trigger->partOfParentBody = true;
    auto* effect = shield->addComponent<GeneralShieldEffect>();
    effect->shieldHealth = spec.health;
    effect->trigger = trigger;
    art::buildBoxShieldVisual(*shield, spec.size);
}

GameObject* addWizardShield(GameObject& wizard, const ShieldSpec& spec, const engine::TemplateRef& explosion) {
    GameObject* shield = wizard.world().createObject("WizardShield", &wizard.transform());
    shield->layer = combat::kShieldLayer;
    shield->transform().setLocalPosition(spec.offset);
    auto* solid = shield->addComponent<engine::SphereCollider>();  // first sphere: the solid one
    solid->radius = spec.radius;
    solid->partOfParentBody = true;
    auto* trigger = shield->addComponent<engine::SphereCollider>();
    trigger->radius = spec.radius + kTriggerMargin;
    trigger->isTrigger = true;
    trigger->partOfParentBody = true;
    auto* effect = shield->addComponent<WizardShieldEffect>();
    effect->shieldHealth = spec.health;
    effect->trigger = trigger;
    effect->explosionEffect = explosion;
    art::buildSphereShieldVisual(*shield, spec.radius);
    return shield;
}

// The skeleton proper: body, agent, hit handling, marker and bones.
void skeletonBody(GameObject& o, const SkeletonKindSpec& k, const SkeletonVariantSpec& v,
                  const ai::WaypointList& path, const SkeletonTemplateContext& ctx) {
    o.tag = enemyTag();
    o.layer = combat::kBattlefieldLayer;
    const float size = k.scale * v.scale;
    o.transform().setLocalScale({size, size, size});

    // Kinematic while it walks: the agent moves it and its crowd keeps it apart from the others, so
    // the solver never sees the horde; bullets (dynamic) still collide with it and triggers still meet it.
    auto* rb = o.addComponent<engine::Rigidbody>();
    rb->mass = k.mass;
    rb->isKinematic = true;
    rb->freezeRotation = true;
    auto* body = o.addComponent<engine::CapsuleCollider>();
    body->radius = kBodyRadius;
    body->height = kBodyHeight;
    body->center = {0, kBodyHeight * 0.5f, 0};

    auto* agent = o.addComponent<ai::AIAgent>();
    agent->StartingHealth = k.health;
    agent->CurrentHealth = k.health;
    agent->WalkSpeed = k.speed;
    agent->AttackDamage = k.damage;
    agent->AttackInterval = k.attackInterval;
    agent->AttackRange = k.attackRange;
    agent->Style = k.ranged ? ai::AIAgent::AttackStyle::Ranged : ai::AIAgent::AttackStyle::Melee;
    agent->Projectile = k.isWizard() ? ctx.spark : ctx.arrow;
    agent->ProjectileSpeed = k.projectileSpeed;
    agent->Waypoints = path;  // shared by every skeleton of the spawn point, not copied
    agent->Target = ctx.player;
    agent->Radius = kBodyRadius * size;

    o.addComponent<SkeletonKind>()->kind = k.kind;
    auto* manager = o.addComponent<SkeletonManager>();
    manager->isWizard = k.isWizard();
    auto* marker = o.addComponent<hud::HudMarker>();
    marker->heightOffset = kBodyHeight * size + 0.3f;

    art::buildSkeletonVisual(o, k.kind, v.tint);  // bones, gear, and the motion that follows the agent
    configureCrowdAnimation(o);
    if (k.boxShield) addBoxShield(o, *k.boxShield);
    if (k.wizardShield) manager->shieldObject = addWizardShield(o, *k.wizardShield, ctx.shieldBreak);
}

}  // namespace

void configureCrowdAnimation(GameObject& skeleton) {
    // Clocks run on while no pose is written, so a skeleton coming into view is in step at once.
    if (auto* animator = skeleton.getComponent<engine::Animator>()) {
        animator->cullOffScreen = true;
        animator->halfRateDistance = kHalfRateDistance;
        animator->quarterRateDistance = kQuarterRateDistance;
        animator->writeTransforms = false;
    }
}

engine::TemplateRef makeSkeletonTemplate(const SkeletonKindSpec& kind, const SkeletonVariantSpec& variant,
                                         size_t point, const SkeletonTemplateContext& context) {
    ai::WaypointList path = point < context.paths.size() ? context.paths[point] : std::vector<Vec3>{};
    auto build = [kind, variant, path, context](GameObject& root) {
        if (!kind.isWizard()) {
            skeletonBody(root, kind, variant, path, context);
            return;
        }
        // A wizard is a container; its first child is the skeleton, which the storm skill strikes.
        root.tag = enemyTag();
        root.layer = combat::kBattlefieldLayer;
        GameObject* wizard = root.world().createObject(variant.name + "Body", &root.transform());
        skeletonBody(*wizard, kind, variant, path, context);
    };
    return std::make_shared<const engine::Template>(engine::Template{variant.name, std::move(build)});
}

std::vector<SkeletonType> buildSkeletonCatalogue(const std::vector<SkeletonKindSpec>& kinds,
                                                 const SkeletonTemplateContext& context) {
    std::vector<SkeletonType> out;
    for (const SkeletonKindSpec& k : kinds) {
        SkeletonType type;
        type.skeletonName = k.kind;
        for (size_t j = 0; j < k.ways.size(); ++j) {
            SkeletonType::SkeletonWaysPrefab way;
            for (const SkeletonVariantSpec& v : k.ways[j]) way.Skeleton.push_back(makeSkeletonTemplate(k, v, j, context));
            type.skeletonWays.push_back(std::move(way));
        }
        out.push_back(std::move(type));
    }
    return out;
}

}  // namespace game
