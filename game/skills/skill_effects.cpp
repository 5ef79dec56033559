// The three skill effects: the meteor shower, slow time and the storm with its strikes.
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/time/time.hpp"
#include "game/combat/scene_queries.hpp"
#include "game/core/battle_hooks.hpp"
#include "game/core/battle_manager.hpp"
#include "game/enemies/skeleton_manager.hpp"
#include "game/skills/skill_manager.hpp"
#include "game/weapons/bullet_settings.hpp"

namespace game {

namespace {
// The sideways part of a meteor's push, as a share of its downward part: always toward -X.
constexpr float kDriftMin = -0.1f;
constexpr float kDriftMax = -0.03f;
// The rotation each strike is placed with; the strike template stands its bolt upright inside it.
constexpr engine::Vec3 kStrikeEuler{-90, 0, 0};
}  // namespace

engine::Routine SkillManager::MeteorSkill(SkillCreate _data) {
    skillState = SkillState::SPAWNING;
    countingEffectTime = _data.effectDuration;
    // A table that breaks its checks (no rate) must not spin a routine that never waits.
    if (!(_data.rate > 0)) co_return;
    for (;;) {
        engine::GameObject* drops = _data.SpawnPoint.get();
        const int count = drops ? static_cast<int>(drops->transform().childCount()) : 0;
        if (count > 0 && _data.projectile && _data.projectile->valid()) {
            engine::Transform* point = drops->transform().child(engine::random().range(0, count));
            engine::GameObject* meteor = world().instantiate(*_data.projectile, point->position(), engine::Quat{});
            const float x = engine::random().range(kDriftMin, kDriftMax);
            if (auto* rb = meteor->getComponent<engine::Rigidbody>())
                rb->addForce(engine::Vec3{x, -1, 0} * _data.projectileSpeed, engine::ForceMode::Force);
            if (auto* settings = meteor->getComponent<BulletSettings>()) settings->Damage = _data.damage;
        }
        co_await engine::WaitForSeconds{1.0f / _data.rate};
    }
}

engine::Routine SkillManager::SlowTimeSkill(SkillCreate _data) {
    if (!(_data.rate > 0)) co_return;  // a factor of 0 would stop time for good
    skillState = SkillState::SPAWNING;
    if (BattleManager* battle = BattleManager::Instance) {
        battle->slowTimeSkillActive = true;
        battle->slowTimeRateSkill = _data.rate;
    }
    engine::Time::setTimeScale(1.0f / _data.rate);
    if (battleHooks().playSoundEffect) battleHooks().playSoundEffect("SlowTime");
    // At the time scale 1/r this wait is effectDuration real seconds.
    co_await engine::WaitForSeconds{_data.effectDuration / _data.rate};
    skillState = SkillState::END;
    if (BattleManager* battle = BattleManager::Instance) {
        battle->slowTimeSkillActive = false;
        battle->slowTimeRateSkill = 1;
    }
    engine::Time::setTimeScale(1);
}

std::vector<engine::GameObject*> SkillManager::stormTargets() const {
    std::vector<engine::GameObject*> out;
    BattleManager* battle = BattleManager::Instance;
    engine::GameObject* parent = battle ? battle->SpawnParent.get() : nullptr;
    if (!parent) return out;
    for (engine::Transform* point : parent->transform().children())
        for (engine::Transform* enemy : point->children()) {
            // A wizard lives in a container; its hit handler is on the container's first child.
            engine::GameObject* target = &enemy->gameObject();
            if (combat::nameContains(*target, "Wizard")) {
                engine::Transform* first = enemy->child(0);
                target = first ? &first->gameObject() : nullptr;
            }
            if (target && target->getComponent<SkeletonManager>()) out.push_back(target);
        }
    return out;
}

engine::Routine SkillManager::StormSkill(SkillCreate _data) {
    skillState = SkillState::SPAWNING;
    if (BattleHooks& hooks = battleHooks(); hooks.startStormSound) hooks.startStormSound(*this);
    // The field as it is at the press; deaths only schedule removals, which come after the walk.
    std::vector<engine::Handle<engine::GameObject>> targets;
    for (engine::GameObject* t : stormTargets()) targets.emplace_back(t);
    for (const auto& handle : targets) {
        engine::GameObject* target = handle.get();
        auto* skeleton = target ? target->getComponent<SkeletonManager>() : nullptr;
        if (!skeleton || skeleton->isDead) continue;
        startRoutine(StormEffect(handle, _data));
        skeleton->DamageSkeleton(_data.damage);
    }
    skillState = SkillState::END;
    co_return;
}

engine::Routine SkillManager::StormEffect(engine::Handle<engine::GameObject> _transform, SkillCreate _data) {
    co_await engine::WaitForSeconds{engine::random().range(0.0f, kStormFirstStrikeSpread * _data.effectDuration)};
    // A fractional count rounds up: j runs while it is below rate.
    for (int j = 0; static_cast<float>(j) < _data.rate; ++j) {
        engine::GameObject* target = _transform.get();
        if (!target || target->destroyRequested()) co_return;
        if (_data.projectile && _data.projectile->valid())
            world().instantiate(*_data.projectile, target->transform().position(), engine::Quat::euler(kStrikeEuler));
        co_await engine::WaitForSeconds{_data.effectDuration};
    }
}

}  // namespace game
