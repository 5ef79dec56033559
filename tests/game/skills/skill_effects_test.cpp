// The skill effects: the storm's damage at the press and its strikes, the meteor shower's drops,
// pushes, damage and length, a real meteor's blast on a skeleton, and slow time's factor and span.
#include "engine/physics/physics_system.hpp"
#include "game/combat/combat_layers.hpp"
#include "game/core/battle_hooks.hpp"
#include "game/enemies/skeleton_manager.hpp"
#include "game/skills/skill_templates.hpp"
#include "game/weapons/bullet_settings.hpp"
#include "packages/ai/ai_agent.hpp"
#include "tests/game/skills/skill_fixture.hpp"

namespace {

using game::SkeletonManager;
using game::SkillNames;
using game::SkillState;
using engine::Vec3;

// Presses the skill button with one skill's entry filled in and watches what the effect does to
// the enemies' health, the objects at the scene's root, the time scale and the skill state. Each
// test sets the entry's values, has the fixture offer that skill and then presses. Enemies hang
// under the spawn points, and a frame runs after they are built and before the press. The battle
// hooks are shared state, so the fixture saves them at the start and puts them back at the end.
class SkillEffectTest : public testing_support::SkillTest {
protected:
    SkillEffectTest() : savedHooks_(game::battleHooks()) {}
    // A test's hook may capture its locals by reference, as the storm sound does, so it must not
    // stay installed after the test.
    ~SkillEffectTest() override { game::battleHooks() = savedHooks_; }

    // An enemy under spawn point `point`; a wizard is a container whose first child is the skeleton.
    SkeletonManager* enemy(int point, const std::string& name, Vec3 at, int health = 100) {
        SkeletonManager* s = nullptr;
        {
            engine::World::BuildScope scope(world);
            engine::Transform* parent = spawnParent->transform().child(point);
            // A wizard gets one level more: SpawnPoint, WizardSkeleton(Clone), Skeleton. The
            // manager returned sits on the inner object, so its position is that of the skeleton
            // and not of the container.
            if (name.find("Wizard") != std::string::npos) {
                auto* container = world.createObject(name + "(Clone)", parent);
                parent = &container->transform();
            }
            auto* o = world.createObject(name.find("Wizard") != std::string::npos ? "Skeleton" : name + "(Clone)", parent);
            o->transform().setPosition(at);
            o->addComponent<ai::AIAgent>()->StartingHealth = health;
            s = o->addComponent<SkeletonManager>();
        }
        return s;
    }
    // Objects at the root of the scene by name, those being destroyed left out.
    std::vector<engine::GameObject*> roots(const std::string& name) const {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* o : world.rootObjects())
            if (o->name == name && !o->destroyRequested()) out.push_back(o);
        return out;
    }
    int strikes() const { return static_cast<int>(roots("Strike(Clone)").size()); }
    // For the storm, rate is the number of strikes on each target and effectDuration the pause
    // between steps, not a total length. The entry is filled before the offer and the press. A
    // failed ASSERT inside offer only leaves offer, so the press below would still run.
    void useStorm(int damage, float rate, float pause) {
        auto& e = entryFor(SkillNames::Storm);
        e.damage = damage;
        e.rate = rate;
        e.effectDuration = pause;
        e.projectile = makeTemplate("Strike");
        offer(SkillNames::Storm);
        skillButton->press();
    }

private:
    game::BattleHooks savedHooks_;
};

TEST_F(SkillEffectTest, StormDamagesEveryLivingEnemyAtThePressAndStrikesEachRateTimes) {
    SkeletonManager* a = enemy(0, "StandartSkeleton", {-5, 0, -40});
    SkeletonManager* b = enemy(2, "SwordSkeleton", {5, 0, -50});
    SkeletonManager* wizard = enemy(1, "WizardSkeleton", {0, 0, -60});
    SkeletonManager* dead = enemy(1, "ArcherSkeleton", {2, 0, -45});
    frames(1);
    // The damage equals its full health, so it is dead before the storm. It still hangs under
    // spawn point 1 beside the wizard's container, so the storm itself has to pass it over.
    dead->DamageSkeleton(100);
    ASSERT_TRUE(dead->isDead);
    int sounds = 0;
    const engine::Component* soundOwner = nullptr;
    game::battleHooks().startStormSound = [&](engine::Component& owner) {
        ++sounds;
        soundOwner = &owner;
    };

    useStorm(15, 2, 0.02f);
    EXPECT_EQ(a->agent()->CurrentHealth, 85);
    EXPECT_EQ(b->agent()->CurrentHealth, 85);
    EXPECT_EQ(wizard->agent()->CurrentHealth, 85);  // struck at the container's first child
    EXPECT_EQ(dead->agent()->CurrentHealth, 0);     // no second hit
    // The state is END at the press although the strikes are still to come, so a storm does not
    // block the next skill.
    EXPECT_EQ(skills->skillState, SkillState::END);
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(soundOwner, skills);

    // Fifty pauses of 0.02 s make 1 s, which leaves 0.2 s for the strikes.
    seconds(1.2f);  // past 50 pauses and the strikes after them
    EXPECT_EQ(strikes(), 6);  // two on each of the three living targets, none on the dead one
    for (engine::GameObject* s : roots("Strike(Clone)")) {
        // The strikes' order is not fixed, so each may stand on any of the three living targets;
        // the exact comparison works because the strike takes over the target's position
        // unchanged.
        const Vec3 p = s->transform().position();
        const bool onTarget = p == a->transform().position() || p == b->transform().position() ||
                              p == wizard->transform().position();
        EXPECT_TRUE(onTarget) << p.x << " " << p.z;
        EXPECT_NEAR(s->transform().eulerAngles().x, 270, 0.01f);
    }
}

TEST_F(SkillEffectTest, StormWithRateZeroDamagesAndStrikesNothing) {
    SkeletonManager* a = enemy(0, "StandartSkeleton", {0, 0, -40});
    frames(1);
    useStorm(30, 0, 0.02f);
    // The damage falls once at the press and does not depend on the strike count: 100 - 30 = 70
    // even with a rate of 0.
    EXPECT_EQ(a->agent()->CurrentHealth, 70);
    seconds(1.5f);
    EXPECT_EQ(strikes(), 0);
}

TEST_F(SkillEffectTest, AFractionalStrikeCountRoundsUpAndAGoneTargetEndsItsStrikes) {
    enemy(0, "StandartSkeleton", {0, 0, -40});
    SkeletonManager* b = enemy(1, "StandartSkeleton", {3, 0, -40});
    frames(1);
    // A count of 2.5 gives three strikes, as steps 0, 1 and 2 all lie below it. The pause of 0.001
    // s keeps the wait short.
    useStorm(1, 2.5f, 0.001f);
    // Destroyed after the press but before its strikes, so the storm meets a target that has gone
    // while the other one's strikes must still come.
    world.destroy(&b->gameObject());
    seconds(0.5f);
    EXPECT_EQ(strikes(), 3);  // three on the one left, none on the one gone
}

TEST_F(SkillEffectTest, MeteorShowerDropsFromTheDropPointsPushedDownAndCarriesItsDamage) {
    auto* drops = world.createObject("Drops");
    // The drop points lie at x = 0, 10 and 20, all at height 30.
    for (int i = 0; i < 3; ++i)
        world.createObject("Drop", &drops->transform())->transform().setPosition({static_cast<float>(i) * 10, 30, -50});
    auto& e = entryFor(SkillNames::Meteor);
    e.SpawnPoint = drops;
    e.effectDuration = 5;
    e.rate = 2;
    e.damage = 44;
    e.projectileSpeed = 100;
    e.projectile = makeTemplate("Rock", [](engine::GameObject& root) {
        // Without gravity the rock's speed comes from the push alone, which lets the test compute
        // it exactly.
        root.addComponent<engine::Rigidbody>()->useGravity = false;
        root.addComponent<game::BulletSettings>();
    });
    offer(SkillNames::Meteor);
    skillButton->press();
    EXPECT_EQ(skills->skillState, SkillState::SPAWNING);
    ASSERT_EQ(roots("Rock(Clone)").size(), 1u);  // one falls at the press
    seconds(0.1f);
    engine::GameObject* first = roots("Rock(Clone)").front();
    const Vec3 v = first->getComponent<engine::Rigidbody>()->velocity();
    // The push (x, -1, 0) * 100 over one 0.02 s step of a 1 kg body, x in [-0.1, -0.03].
    EXPECT_NEAR(v.y, -2, 1e-3f);
    EXPECT_LE(v.x, -0.03f * 2 + 1e-4f);
    EXPECT_GE(v.x, -0.1f * 2 - 1e-4f);
    EXPECT_EQ(first->getComponent<game::BulletSettings>()->Damage, 44);

    // 0.1 + 4.8 = 4.9 s is just inside the shower's 5 s; the next 0.3 s bring it to 5.2 s, just
    // past the end.
    seconds(4.8f);
    EXPECT_EQ(skills->skillState, SkillState::SPAWNING);
    seconds(0.3f);
    EXPECT_EQ(skills->skillState, SkillState::END);
    const size_t fallen = roots("Rock(Clone)").size();
    // At two a second, drops at 0, 0.5 and so on up to 4.5 s make ten; one more may fall at 5 s,
    // depending on how the frames line up with the end.
    EXPECT_GE(fallen, 10u);
    EXPECT_LE(fallen, 11u);
    for (engine::GameObject* rock : roots("Rock(Clone)")) {
        const Vec3 p = rock->transform().position();
        // Together the two bounds accept x from -12 to 22, which covers the three drop points and
        // the slight drift to the left.
        EXPECT_TRUE(std::fabs(p.x) < 12 || std::fabs(p.x - 10) < 12) << p.x;
    }
    seconds(2);
    EXPECT_EQ(roots("Rock(Clone)").size(), fallen);  // the shower has stopped
}

TEST_F(SkillEffectTest, SlowTimeHoldsItsFactorForItsLengthInRealSeconds) {
    auto& e = entryFor(SkillNames::SlowTime);
    // A rate of 2 divides the time scale, giving 0.5, while the battle manager holds the rate
    // itself.
    e.rate = 2;
    e.effectDuration = 6;
    offer(SkillNames::SlowTime);
    skillButton->press();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(battle.slowTimeRateSkill, 2);
    EXPECT_TRUE(battle.slowTimeSkillActive);
    // 358 frames are about 5.97 real seconds, and three more pass 6. Counted in slowed game time,
    // the effect would have run only about half its length by then.
    frames(6 * 60 - 2);  // real frames of 1/60 s
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    frames(3);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(battle.slowTimeRateSkill, 1);
    EXPECT_FALSE(battle.slowTimeSkillActive);
    EXPECT_EQ(skills->skillState, SkillState::END);
}

TEST_F(SkillEffectTest, ARealMeteorBlastsTheSkeletonsUnderIt) {
    game::combat::configureCombatLayers(world);
    ground();
    auto body = [&](SkeletonManager* s) {
        engine::GameObject& o = s->gameObject();
        o.tag = "Respawn";
        o.layer = game::combat::kBattlefieldLayer;
        auto* c = o.addComponent<engine::CapsuleCollider>();
        c->radius = 0.4f;
        c->height = 1.8f;
        // With a height of 1.8, a centre at 0.9 puts the capsule's foot at the object's origin.
        c->center = {0, 0.9f, 0};
    };
    SkeletonManager* under = enemy(0, "StandartSkeleton", {0, 0, -40}, 200);
    SkeletonManager* near = enemy(1, "StandartSkeleton", {3, 0, -40}, 200);
    SkeletonManager* far = enemy(2, "StandartSkeleton", {20, 0, -40}, 200);
    body(under);
    body(near);
    body(far);
    frames(1);

    auto* drops = world.createObject("Drops");
    world.createObject("Drop", &drops->transform())->transform().setPosition({0.5f, 20, -40});
    auto& e = entryFor(SkillNames::Meteor);
    e.SpawnPoint = drops;
    // At a rate of 1 the second meteor would be due after a full second, long after this shower
    // ends, so only the one at the press falls.
    e.effectDuration = 0.2f;  // one meteor
    e.rate = 1;
    e.damage = 40;
    e.projectileSpeed = 1000;
    e.projectile = game::skillTemplates().find("Meteor");
    offer(SkillNames::Meteor);
    skillButton->press();
    seconds(3);
    // Only some loss is asked of the skeleton beneath, whatever hits it takes. The near one has to
    // lose exactly one area damage, 200 - 40 = 160, and the one at x = 20 nothing.
    EXPECT_LT(under->agent()->CurrentHealth, 200);
    EXPECT_EQ(near->agent()->CurrentHealth, 160);  // within the blast's reach: the area damage once
    EXPECT_EQ(far->agent()->CurrentHealth, 200);
}

}  // namespace
