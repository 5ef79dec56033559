// Shields: hit counting, breaking once, the wizard shield's break effect; and through the physics,
// bullets reaching the trigger of a shield that also has a solid collider.
#include "game/enemies/general_shield_effect.hpp"
#include "game/enemies/wizard_shield_effect.hpp"
#include "game/weapons/bullet_settings.hpp"
#include "tests/game/combat/combat_fixture.hpp"

namespace {

class ShieldTest : public testing_support::CombatTest {
protected:
    template <class Effect, class Shape>
    Effect* shield(Shape*& trigger) {
        auto* o = world.createObject("Shield");
        o->addComponent<Shape>();
        trigger = o->addComponent<Shape>();
        trigger->isTrigger = true;
        auto* e = o->addComponent<Effect>();
        e->trigger = trigger;
        frames(1);
        return e;
    }
    engine::Collider& bullet(int damage) {
        auto* b = world.createObject("StandartBullet(Clone)");
        b->addComponent<game::BulletSettings>()->Damage = damage;
        return *b->addComponent<engine::SphereCollider>();
    }
    size_t named(const std::string& name) {
        size_t n = 0;
        for (engine::GameObject* r : world.rootObjects())
            if (!r->destroyRequested() && r->name == name) ++n;
        return n;
    }
};

TEST_F(ShieldTest, FiveStandardBulletsBreakItAtTheNextFrame) {
    engine::BoxCollider* trigger = nullptr;
    auto* s = shield<game::GeneralShieldEffect>(trigger);
    for (int i = 0; i < 4; ++i) s->onTriggerEnter(bullet(10));
    frames(1);
    EXPECT_TRUE(s->isShielActive);
    s->onTriggerEnter(bullet(10));
    EXPECT_EQ(s->shieldHealth, 0);
    EXPECT_TRUE(s->gameObject().activeSelf());
    frames(1);
    EXPECT_FALSE(s->isShielActive);
    EXPECT_FALSE(s->gameObject().activeSelf());
}

TEST_F(ShieldTest, HitsInTheBreakingFrameStillCountAndItBreaksOnce) {
    engine::SphereCollider* trigger = nullptr;
    auto* s = shield<game::WizardShieldEffect>(trigger);
    s->explosionEffect = makeTemplate("ShieldBreakExplosion");
    s->onTriggerEnter(bullet(60));
    s->onTriggerEnter(bullet(10));
    EXPECT_EQ(s->shieldHealth, -20);
    frames(3);
    EXPECT_EQ(s->breaks(), 1);
    EXPECT_EQ(named("ShieldBreakExplosion(Clone)"), 1u);
    s->gameObject().setActive(true);  // even woken again, a spent shield does not break twice
    frames(2);
    EXPECT_EQ(s->breaks(), 1);
    EXPECT_EQ(named("ShieldBreakExplosion(Clone)"), 1u);
}

TEST_F(ShieldTest, ContactWithoutBulletSettingsLeavesTheHealth) {
    engine::BoxCollider* trigger = nullptr;
    auto* s = shield<game::GeneralShieldEffect>(trigger);
    s->onTriggerEnter(*world.createObject("Arrow")->addComponent<engine::SphereCollider>());
    EXPECT_EQ(s->shieldHealth, 50);
}

TEST_F(ShieldTest, ShieldReEnablesItsCollidersWhileItHolds) {
    engine::BoxCollider* trigger = nullptr;
    auto* s = shield<game::GeneralShieldEffect>(trigger);
    trigger->setEnabled(false);
    s->gameObject().getComponent<engine::BoxCollider>()->setEnabled(false);
    frames(1);
    EXPECT_TRUE(trigger->enabled());
    EXPECT_TRUE(s->gameObject().getComponent<engine::BoxCollider>()->enabled());
}

// The trigger field pointed at another collider after the shield has run: that one is kept enabled.
TEST_F(ShieldTest, ATriggerPointedElsewhereIsKeptEnabled) {
    engine::BoxCollider* trigger = nullptr;
    auto* s = shield<game::GeneralShieldEffect>(trigger);
    frames(2);
    auto* other = s->gameObject().addComponent<engine::BoxCollider>();
    other->isTrigger = true;
    other->setEnabled(false);
    s->trigger = other;
    frames(1);
    EXPECT_TRUE(other->enabled());
}

TEST_F(ShieldTest, ShieldWithoutASolidColliderBreaksAtOnce) {
    auto* o = world.createObject("Shield");
    auto* e = o->addComponent<game::GeneralShieldEffect>();
    frames(1);
    EXPECT_FALSE(e->isShielActive);
    EXPECT_FALSE(o->activeSelf());
}

TEST_F(ShieldTest, FlyingBulletCountsThroughTheTriggerAndStopsAtTheSolidCollider) {
    auto* o = world.createObject("Shield");
    o->transform().setPosition({0, 1, 10});
    o->addComponent<engine::BoxCollider>()->size = {2, 2, 0.2f};
    auto* trigger = o->addComponent<engine::BoxCollider>();
    trigger->size = {2.6f, 2.6f, 0.9f};
    trigger->isTrigger = true;
    auto* s = o->addComponent<game::GeneralShieldEffect>();
    s->trigger = trigger;
    auto* b = world.createObject("StandartBullet(Clone)");
    b->transform().setPosition({0, 1, 0});
    b->addComponent<game::BulletSettings>()->Damage = 10;
    b->addComponent<engine::SphereCollider>()->radius = 0.15f;
    auto* rb = b->addComponent<engine::Rigidbody>();
    rb->useGravity = false;
    rb->setVelocity({0, 0, 20});
    seconds(1);
    EXPECT_EQ(s->shieldHealth, 40);
    EXPECT_LT(b->transform().position().z, 10.0f);  // the solid part stopped it
}

// Colliders taken away after the shield has run: the first box collider left on the object (the
// trigger counts, being one) keeps it up and is kept enabled; with none left it breaks at its next
// frame after they have gone (at the end of the frame they were asked to go in).
struct RemovedCollidersCase {
    bool removeSolid;
    bool removeTrigger;
    bool addBox;  // a new box collider, disabled, after the removals
    bool holds;
};
class ShieldRemovedCollidersTest : public ShieldTest, public ::testing::WithParamInterface<RemovedCollidersCase> {};

TEST_P(ShieldRemovedCollidersTest, TheFirstBoxColliderLeftDecides) {
    const RemovedCollidersCase c = GetParam();
    engine::BoxCollider* trigger = nullptr;
    auto* s = shield<game::GeneralShieldEffect>(trigger);
    frames(2);
    engine::GameObject& o = s->gameObject();
    if (c.removeSolid) world.destroy(o.getComponent<engine::BoxCollider>());
    if (c.removeTrigger) world.destroy(trigger);
    engine::Handle<engine::BoxCollider> added;
    if (c.addBox) {
        added = o.addComponent<engine::BoxCollider>();
        added->setEnabled(false);
    }
    frames(2);
    EXPECT_EQ(s->isShielActive, c.holds);
    EXPECT_EQ(o.activeSelf(), c.holds);
    if (c.addBox && c.holds) {
        EXPECT_EQ(added->enabled(), c.removeSolid && c.removeTrigger);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ShieldRemovedCollidersTest,
                         ::testing::Values(RemovedCollidersCase{false, false, false, true},
                                           RemovedCollidersCase{true, false, false, true},
                                           RemovedCollidersCase{false, true, false, true},
                                           RemovedCollidersCase{true, true, false, false},
                                           RemovedCollidersCase{true, true, true, true},
                                           RemovedCollidersCase{true, false, true, true}));

// A sphere shield whose solid collider was disabled after it had run is enabled again at its next
// frame, and a hit that spends its health still breaks it, once.
TEST_F(ShieldTest, AWizardShieldKeepsItsColliderUpAndStillBreaksOnItsHits) {
    engine::SphereCollider* trigger = nullptr;
    auto* s = shield<game::WizardShieldEffect>(trigger);
    frames(2);
    auto* solid = s->gameObject().getComponent<engine::SphereCollider>();
    solid->setEnabled(false);
    frames(1);
    EXPECT_TRUE(solid->enabled());
    for (int i = 0; i < 5; ++i) s->onTriggerEnter(bullet(10));
    frames(1);
    EXPECT_FALSE(s->isShielActive);
    EXPECT_EQ(s->breaks(), 1);
}

}  // namespace
