// Skeleton hit handling: shield hits, wizard protection, named objects, the area latch and reach,
// deaths and their delayed removal.
#include "game/enemies/skeleton_manager.hpp"

#include "game/enemies/wizard_shield_effect.hpp"
#include "game/weapons/bullet_manager.hpp"
#include "game/weapons/bullet_settings.hpp"
#include "packages/ai/ai_agent.hpp"
#include "packages/hud/hud_marker.hpp"
#include "tests/game/combat/combat_fixture.hpp"

namespace {

using game::BulletSettings;
using game::SkeletonManager;

// The tests call the skeleton's handlers directly with hand-made contacts, so the result of a hit
// can be read at once, without waiting for the physics. What decides an outcome is the name,
// settings and position of the object handed in.
class SkeletonManagerTest : public testing_support::CombatTest {
protected:
    // A skeleton under a spawn point under a spawn parent, as the spawner places them.
    SkeletonManager* skeleton(const std::string& name, int health = 100, bool withAgent = true) {
        SkeletonManager* s = nullptr;
        {
            engine::World::BuildScope scope(world);  // fields first, creation hooks after, as in a template
            auto* spawnParent = world.createObject("SpawnParent");
            auto* point = world.createObject("SpawnPoint0", &spawnParent->transform());
            auto* o = world.createObject(name + "(Clone)", &point->transform());
            if (withAgent) o->addComponent<ai::AIAgent>()->StartingHealth = health;
            o->addComponent<hud::HudMarker>();
            s = o->addComponent<SkeletonManager>();
        }
        frames(1);  // before its first frame it finds its agent and its shield hits
        return s;
    }
    // Has no collider, since the collision handler is given the object itself. A reach of 0 suits
    // plain bullets; areaVolume passes a real one.
    engine::GameObject* bullet(const std::string& name, int damage, int reach = 0) {
        auto* b = world.createObject(name);
        auto* s = b->addComponent<BulletSettings>();
        s->Damage = damage;
        s->AreaDamageDistance = reach;
        return b;
    }
    // The skeleton measures reach from where this volume stands, so the position matters as much
    // as the damage. The returned collider is what the trigger handlers take, on entering and on
    // leaving.
    engine::Collider& areaVolume(int damage, int reach, engine::Vec3 at) {
        auto* v = bullet("AreaDamageNova(Clone)", damage, reach);
        v->transform().setPosition(at);
        auto* c = v->addComponent<engine::SphereCollider>();
        c->isTrigger = true;
        return *c;
    }
    // Only the object is filled in; the other contact fields keep their defaults, so the handler
    // must get by on the object alone.
    static void hit(SkeletonManager* s, engine::GameObject* by) {
        engine::Collision c;
        c.gameObject = by;
        s->onCollisionEnter(c);
    }
    // Needs an agent: a skeleton built with withAgent false returns null from agent(), so it must
    // not be passed here.
    static int health(SkeletonManager* s) { return s->agent()->CurrentHealth; }
};

TEST_F(SkeletonManagerTest, ShieldNameAbsorbsOneStandardBulletThenDamages) {
    SkeletonManager* s = skeleton("SwordShieldSkeleton");
    ASSERT_FLOAT_EQ(s->shieldCount, 1);
    hit(s, bullet("StandartBullet", 10));
    EXPECT_EQ(health(s), 100);
    EXPECT_FLOAT_EQ(s->shieldCount, 0);
    // The count is now 0, so the same bullet that left 100 untouched a moment ago takes 10 and
    // leaves 90.
    hit(s, bullet("StandartBullet", 10));
    EXPECT_EQ(health(s), 90);
}

// Only standard bullets spend the shield count. The double shot takes 100 to 85 and the area
// volume 85 to 75, while the count stays at 1.
TEST_F(SkeletonManagerTest, OtherDamageIgnoresTheShieldCount) {
    SkeletonManager* s = skeleton("SwordShieldSkeleton");
    hit(s, bullet("DoubleShotBullet", 15));
    EXPECT_EQ(health(s), 85);
    EXPECT_FLOAT_EQ(s->shieldCount, 1);
    s->onTriggerEnter(areaVolume(10, 6, s->transform().position()));
    EXPECT_EQ(health(s), 75);  // area damage equal to Damage1X is not absorbed either
    EXPECT_FLOAT_EQ(s->shieldCount, 1);
}

TEST_F(SkeletonManagerTest, SkeletonWithoutShieldInItsNameHasNone) {
    SkeletonManager* s = skeleton("SwordSkeleton");
    EXPECT_FLOAT_EQ(s->shieldCount, 0);
    hit(s, bullet("StandartBullet", 10));
    EXPECT_EQ(health(s), 90);
}

// Adds a raised shield to the skeleton. The skeleton looks at the shield effect's state rather
// than at a count, so the shield's own hit counting plays no part here.
class WizardProtectionTest : public SkeletonManagerTest {
protected:
    // The shield is attached after the skeleton's first frame, so the second frame is needed to
    // let the new effect start before a test hits the wizard.
    SkeletonManager* wizard() {
        SkeletonManager* s = skeleton("WizardSkeletonBody");
        s->isWizard = true;
        auto* shield = world.createObject("WizardShield", &s->transform());
        shield->addComponent<engine::SphereCollider>()->radius = 1.2f;
        effect = shield->addComponent<game::WizardShieldEffect>();
        s->shieldObject = shield;
        frames(1);
        return s;
    }
    // Kept so that a test can lower the shield by hand; set by wizard(), null until then.
    game::WizardShieldEffect* effect = nullptr;
};

TEST_F(WizardProtectionTest, RaisedShieldStopsBulletsAndAreaDamage) {
    SkeletonManager* s = wizard();
    hit(s, bullet("StandartBullet", 10));
    // The volume sits on the wizard, well inside its reach of 6, so the raised shield alone keeps
    // the 40 damage off.
    s->onTriggerEnter(areaVolume(40, 6, s->transform().position()));
    EXPECT_EQ(health(s), 100);
    // No frame runs between clearing the flag and the next hit, so the skeleton has to read it
    // afresh on each contact.
    effect->isShielActive = false;
    hit(s, bullet("StandartBullet", 10));
    EXPECT_EQ(health(s), 90);
}

TEST_F(WizardProtectionTest, NamedObjectsAndDirectDamageGetThrough) {
    SkeletonManager* s = wizard();
    // These objects carry no BulletSettings; their names alone give the damage. Health is not held
    // at 0: it goes 100, 50, 0, -50, and the third hit still lands on a skeleton already out of
    // health.
    for (const char* name : {"MeteorOBJ", "Missile", "FireBullet"}) hit(s, world.createObject(name));
    EXPECT_EQ(health(s), 100 - 3 * SkeletonManager::kNamedObjectDamage);
    hit(s, world.createObject("Rock"));
    EXPECT_EQ(health(s), -50);  // a plain object does nothing; the storm's direct damage does
    s->DamageSkeleton(0);
    EXPECT_EQ(health(s), -50);
}

TEST_F(SkeletonManagerTest, NamedObjectsIgnoreTheShieldCount) {
    // Starts at 200 so that one named hit of 50 leaves it alive at 150, with the shield count
    // still unspent.
    SkeletonManager* s = skeleton("SpearShieldSkeleton", 200);
    hit(s, world.createObject("Missile"));
    EXPECT_EQ(health(s), 150);
    EXPECT_FLOAT_EQ(s->shieldCount, 1);
}

TEST_F(SkeletonManagerTest, BulletOnASkeletonWithoutAgentDoesNothingAndIsNotReadByName) {
    SkeletonManager* s = skeleton("SwordSkeleton", 100, false);
    ASSERT_EQ(s->agent(), nullptr);
    // The object does have settings, but there is no agent to take the damage. Health cannot be
    // read here, so the test checks that neither call marks the skeleton dead.
    hit(s, bullet("Bullet", 10));
    s->DamageSkeleton(10);
    EXPECT_FALSE(s->isDead);
}

TEST_F(SkeletonManagerTest, SecondAreaVolumeBeforeAnyExitDealsNothing) {
    SkeletonManager* s = skeleton("SwordSkeleton");
    engine::Collider& first = areaVolume(20, 6, s->transform().position());
    s->onTriggerEnter(first);
    s->onTriggerEnter(areaVolume(20, 6, s->transform().position()));
    EXPECT_EQ(health(s), 80);
    EXPECT_TRUE(s->triggerActive);
    // The latch does not remember which volume closed it. After this exit the third volume deals
    // its 20, taking 80 to 60.
    s->onTriggerExit(first);  // any collider leaving reopens the latch
    s->onTriggerEnter(areaVolume(20, 6, s->transform().position()));
    EXPECT_EQ(health(s), 60);
}

TEST_F(SkeletonManagerTest, OnlyAreaVolumesCloseTheLatch) {
    SkeletonManager* s = skeleton("SwordSkeleton");
    auto* trigger = world.createObject("ShieldTrigger")->addComponent<engine::BoxCollider>();
    // Carries damage on purpose: settings alone do not make a trigger an area volume, so the 30
    // must not arrive.
    trigger->gameObject().addComponent<BulletSettings>()->Damage = 30;
    s->onTriggerEnter(*trigger);
    EXPECT_FALSE(s->triggerActive);
    EXPECT_EQ(health(s), 100);
}

// One volume placed at distance along x from the origin, where the skeleton stands. It damages
// when distance is no greater than reach.
struct ReachCase {
    float distance;
    int reach;
    bool damages;
};

class AreaReachTest : public SkeletonManagerTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(AreaReachTest, ReachEqualDamagesBeyondOnlyLatches) {
    SkeletonManager* s = skeleton("SwordSkeleton");
    s->onTriggerEnter(areaVolume(25, GetParam().reach, {GetParam().distance, 0, 0}));
    EXPECT_EQ(health(s), GetParam().damages ? 75 : 100);
    // Checked for every case: a volume out of reach deals nothing but still closes the latch.
    EXPECT_TRUE(s->triggerActive);
}

// The pairs sit on the boundary: 6 against a reach of 6 damages, 6.01 does not. The cases with
// reach 2 show that the limit comes from the volume's settings and is not fixed.
INSTANTIATE_TEST_SUITE_P(Distances, AreaReachTest,
                         ::testing::Values(ReachCase{0, 6, true}, ReachCase{6, 6, true}, ReachCase{6.01f, 6, false},
                                           ReachCase{3, 2, false}, ReachCase{2, 2, true}));

TEST_F(SkeletonManagerTest, AreaVolumeWithoutSettingsLatchesAndDealsNothing) {
    SkeletonManager* s = skeleton("SwordSkeleton");
    // Only the name marks this as an area volume. That is enough to close the latch, though there
    // is no damage to read.
    auto* v = world.createObject("AreaDamageNova(Clone)")->addComponent<engine::SphereCollider>();
    v->isTrigger = true;
    s->onTriggerEnter(*v);
    EXPECT_TRUE(s->triggerActive);
    EXPECT_EQ(health(s), 100);
}

TEST_F(SkeletonManagerTest, DamagePassesThePlayerTheRootAndTheRagdollForce) {
    SkeletonManager* s = skeleton("SwordSkeleton");
    s->DamageSkeleton(5);
    ai::AIAgent* a = s->agent();
    EXPECT_EQ(a->CurrentHealth, 95);
    EXPECT_EQ(a->lastAttackerType(), ai::TargetType::Player);
    // The attacker recorded is the top of the skeleton's own hierarchy, two levels up: skeleton,
    // spawn point, spawn parent.
    EXPECT_EQ(a->lastAttackerObject(), &s->transform().root()->gameObject());
    EXPECT_EQ(a->lastAttackerObject()->name, "SpawnParent");
    EXPECT_EQ(a->lastRagdollForce(), SkeletonManager::kRagdollForce);
}

TEST_F(SkeletonManagerTest, DeathHidesTheMarkerAndRemovesTheSkeletonLater) {
    SkeletonManager* s = skeleton("SwordSkeleton", 20);
    // A handle turns false once its object is destroyed, so it can be tested after the removal,
    // when s must no longer be used.
    engine::Handle<engine::GameObject> obj = &s->gameObject();
    s->DamageSkeleton(20);
    EXPECT_TRUE(s->isDead);
    EXPECT_TRUE(s->agent()->isDead());
    // The marker goes off inside the lethal call itself, before any frame runs; only the removal
    // waits. The two waits below check 0.1 s on either side of the delay.
    EXPECT_FALSE(obj->getComponent<hud::HudMarker>()->enabled());
    seconds(values->destroyEnemyAfterDie - 0.1f);
    EXPECT_TRUE(obj);
    seconds(0.2f);
    EXPECT_FALSE(obj);
}

// A blast that kills many at once must not remove them all in one frame: they go a few a frame
// once their time is up, in the order they died, and none is left behind.
TEST_F(SkeletonManagerTest, TheDeadOfOneBlastGoAFewAFrame) {
    // Three times the limit per frame, so the removals have to spread over at least three frames.
    constexpr int kKilled = 3 * static_cast<int>(engine::World::kDelayedDestroysPerFrame);
    std::vector<engine::Handle<engine::GameObject>> dead;
    for (int i = 0; i < kKilled; ++i) dead.emplace_back(&skeleton("SwordSkeleton", 20)->gameObject());
    // Building each skeleton runs a frame, so the killing is a separate loop: all the deaths fall
    // in one frame and their delays run out together.
    for (auto& d : dead) d->getComponent<SkeletonManager>()->DamageSkeleton(20);
    const auto standing = [&] {
        int n = 0;
        for (auto& d : dead) n += d ? 1 : 0;
        return n;
    };
    seconds(values->destroyEnemyAfterDie - 0.1f);
    ASSERT_EQ(standing(), kKilled);
    int last = kKilled, frameCount = 0;
    bool orderKept = true;
    // The cap of 60 frames ends the loop if some never go; the check after it then reports them.
    while (standing() > 0 && frameCount < 60) {
        frames(1);
        ++frameCount;
        const int now = standing();
        EXPECT_LE(last - now, static_cast<int>(engine::World::kDelayedDestroysPerFrame)) << "frame " << frameCount;
        last = now;
        // Order is broken when a later skeleton is gone while the one before it still stands.
        // Checking neighbours is enough to cover the whole list.
        for (size_t i = 1; i < dead.size(); ++i) orderKept = orderKept && (!dead[i - 1] || dead[i]);
    }
    EXPECT_EQ(standing(), 0) << "some of the dead stayed";
    // In the order they died: a later death never goes before an earlier one.
    EXPECT_TRUE(orderKept) << "a later death went first";
}

// The kill counter reads the removals after its last look from this list: each death is listed once
// under its place in the count, and the list does not grow with skeletons long gone.
TEST_F(SkeletonManagerTest, BegunRemovalsListEachDeathUnderItsNumberAndDropTheGone) {
    SkeletonManager* a = skeleton("SwordSkeleton", 20);
    SkeletonManager* b = skeleton("SwordSkeleton", 20);
    // The count is static and carries on from earlier tests, so everything below is compared with
    // this starting value.
    const uint64_t before = SkeletonManager::removalsBegun();
    a->DamageSkeleton(20);
    b->DamageSkeleton(20);
    ASSERT_EQ(SkeletonManager::removalsBegun(), before + 2);
    const auto& list = SkeletonManager::begunRemovals();
    // Guards the size() - 2 index below, which would wrap around on a shorter list.
    ASSERT_GE(list.size(), 2u);
    // A death is numbered by the count before it: a gets before, b gets before + 1, and the count
    // ends at before + 2.
    EXPECT_EQ(list[list.size() - 2].number, before);
    EXPECT_EQ(list[list.size() - 2].skeleton.get(), a);
    EXPECT_EQ(list.back().number, before + 1);
    EXPECT_EQ(list.back().skeleton.get(), b);

    seconds(values->destroyEnemyAfterDie + 0.1f);  // both gone
    for (int i = 0; i < 300; ++i) skeleton("SwordSkeleton", 20)->DamageSkeleton(20);
    seconds(values->destroyEnemyAfterDie + 0.1f);
    for (int i = 0; i < 300; ++i) skeleton("SwordSkeleton", 20)->DamageSkeleton(20);
    size_t gone = 0;
    for (const auto& r : SkeletonManager::begunRemovals()) gone += r.skeleton ? 0 : 1;
    // By now a, b and the first 300 are gone, so a list that dropped nothing would hold at least
    // 302 dead entries.
    EXPECT_LE(gone, 300u) << "removals of skeletons long gone are kept";
    // Dropping old entries must leave the rest in rising order of number, whatever gaps that
    // makes.
    for (size_t i = 1; i < SkeletonManager::begunRemovals().size(); ++i)
        EXPECT_LT(SkeletonManager::begunRemovals()[i - 1].number, SkeletonManager::begunRemovals()[i].number);
}

TEST_F(SkeletonManagerTest, HealthLeftMeansNoDeath) {
    SkeletonManager* s = skeleton("SwordSkeleton", 20);
    // One point short of lethal: 20 - 19 leaves 1, so none of the death steps may run.
    s->DamageSkeleton(19);
    EXPECT_FALSE(s->isDead);
    EXPECT_TRUE(s->gameObject().getComponent<hud::HudMarker>()->enabled());
}

// Puts a gun in the world before any skeleton exists. The chance of 100 makes the offer certain,
// so the tests can assert on it despite the random pick.
class WizardDeathTest : public SkeletonManagerTest {
protected:
    WizardDeathTest() {
        auto* gunObj = world.createObject("Gun");
        gunObj->tag = "BULLETMANAGER";
        gun = gunObj->addComponent<game::BulletManager>();
        // None is in the table too, so the tests also require that the pick never lands on it.
        for (auto kind : {game::BulletNames::None, game::BulletNames::Standart, game::BulletNames::NukeArea}) {
            game::BulletData d;
            d.bulletName = kind;
            d.effectDuration = 5;
            gun->bulletDatas.push_back(d);
        }
        values->setRandomBulletChance = 100;
    }
    game::BulletManager* gun = nullptr;
};

TEST_F(WizardDeathTest, DyingWizardOffersABulletAndItsContainerGoes) {
    engine::GameObject* container = nullptr;
    SkeletonManager* s = nullptr;
    {
        // Built by hand because a wizard's removal takes its container, the body's parent. Here
        // isWizard is also set before the creation hooks run.
        engine::World::BuildScope scope(world);
        container = world.createObject("WizardSkeleton(Clone)");
        auto* body = world.createObject("WizardSkeletonBody", &container->transform());
        body->addComponent<ai::AIAgent>()->StartingHealth = 10;
        s = body->addComponent<SkeletonManager>();
        s->isWizard = true;
    }
    frames(1);
    engine::Handle<engine::GameObject> held = container;
    s->DamageSkeleton(10);
    EXPECT_NE(gun->nextBulletName, game::BulletNames::None);
    // Every lethal call repeats the death steps: a second one offers again.
    gun->nextBulletName = game::BulletNames::None;
    // Health is already 0, so even 1 damage counts as lethal and sets the offer again.
    s->DamageSkeleton(1);
    EXPECT_NE(gun->nextBulletName, game::BulletNames::None);
    seconds(values->destroyEnemyAfterDie + 0.1f);
    EXPECT_FALSE(held);
}

// The gun and the certain chance are the same as for the wizard, so only isWizard being unset
// holds back the offer.
TEST_F(WizardDeathTest, OrdinaryDeathOffersNothing) {
    SkeletonManager* s = skeleton("SwordSkeleton", 10);
    s->DamageSkeleton(10);
    EXPECT_EQ(gun->nextBulletName, game::BulletNames::None);
}

}  // namespace
