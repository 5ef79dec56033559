// Contact handling, shields, damage and removal of a skeleton.
#include "game/enemies/skeleton_manager.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/audio/sound_effects.hpp"
#include "game/combat/scene_queries.hpp"
#include "game/core/battle_values.hpp"
#include "game/enemies/wizard_shield_effect.hpp"
#include "game/weapons/bullet_manager.hpp"
#include "game/weapons/bullet_settings.hpp"
#include "packages/hud/hud_marker.hpp"

namespace game {

using combat::nameContains;

void SkeletonManager::start() {
    _himself = gameObject().getComponent<ai::AIAgent>();
    // Spawned copies keep the template's name with a suffix, so the substring still matches.
    if (nameContains(gameObject(), "Shield")) shieldCount = BattleValues::Instance->shieldCountForSS;
}

bool SkeletonManager::wizardShieldUp() const {
    if (!isWizard) return false;
    engine::GameObject* shield = shieldObject.get();
    if (!shield) return false;
    auto* effect = shield->getComponent<WizardShieldEffect>();
    return effect && effect->isShielActive;
}

void SkeletonManager::onCollisionEnter(const engine::Collision& c) {
    engine::GameObject* other = c.gameObject;
    if (!other) return;
    if (auto* bullet = other->getComponent<BulletSettings>()) {
        if (!_himself) return;
        if (wizardShieldUp()) return;
        if (shieldCount > 0 && bullet->Damage == BattleValues::Instance->Damage1X) {
            shieldCount -= 1;  // the skeleton's own shield absorbs the standard bullet
            return;
        }
        DamageSkeleton(bullet->Damage);
        return;
    }
    if ((nameContains(*other, "OBJ") || nameContains(*other, "Missile") || nameContains(*other, "Bullet")) && _himself)
        DamageSkeleton(kNamedObjectDamage);
}

void SkeletonManager::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& area = other.gameObject();
    if (triggerActive || !nameContains(area, "AreaDamage")) return;
    // The latch closes before the other tests, so a volume out of reach still closes it.
    triggerActive = true;
    auto* settings = area.getComponent<BulletSettings>();
    if (!settings) return;
    const float reach = static_cast<float>(settings->AreaDamageDistance);
    if (engine::distance(transform().position(), area.transform().position()) > reach || !_himself) return;
    if (wizardShieldUp()) return;
    DamageSkeleton(settings->Damage);
}

void SkeletonManager::onTriggerExit(engine::Collider&) { triggerActive = false; }

void SkeletonManager::DamageSkeleton(int _damage) {
    ai::AIAgent* agent = _himself.get();
    if (!agent) return;  // nothing to damage: the skeleton has no agent
    agent->Damage(_damage, ai::TargetType::Player, transform().root(), kRagdollForce);
    if (agent->CurrentHealth > 0) return;
    // Every call that leaves the health at or below 0 runs these again, dead or not.
    if (isWizard)
        if (engine::GameObject* gun = combat::findWithTagContaining(world(), BattleValues::Instance->bulletManagerTag))
            if (auto* bm = gun->getComponent<BulletManager>()) bm->SetRandomBullet();
    if (!isDead) playSound(Sound::SkeletonDeath);
    startRoutine(DestroyHimSelf());
}

void SkeletonManager::noteRemovalBegun(SkeletonManager& s) {
    // Dead skeletons go a few seconds after their removal begins, so the list stays as long as the
    // dying are many; dropping the gone ones each time it doubles costs O(1) a removal.
    if (begun_.size() >= pruneAt_) {
        std::erase_if(begun_, [](const BegunRemoval& r) { return !r.skeleton; });
        pruneAt_ = std::max<size_t>(64, 2 * begun_.size());
    }
    begun_.push_back({removalsBegun_, &s});
    ++removalsBegun_;
}

engine::Routine SkeletonManager::DestroyHimSelf() {
    isDead = true;
    noteRemovalBegun(*this);
    if (auto* marker = gameObject().getComponent<hud::HudMarker>()) marker->setEnabled(false);
    engine::GameObject* doomed = &gameObject();
    if (isWizard && transform().parent()) doomed = &transform().parent()->gameObject();
    // The world's delayed removal: the dead of one blast, who fall due together, then go a few
    // a frame instead of all in one.
    world().destroy(doomed, BattleValues::Instance->destroyEnemyAfterDie);
    co_return;
}

void SkeletonManager::reflect(engine::Reflector& r) {
    r.field("isWizard", isWizard);
    r.field("shieldCount", shieldCount);
    r.ref("shieldObject", shieldObject);
    r.field("isDead", isDead);
    r.field("triggerActive", triggerActive);
}

}  // namespace game
