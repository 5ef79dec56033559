// Skeletons from their templates in the physics: shields ride in their skeleton's own bodies and
// still soak up the bullets that reach them, and the tap ray never sees them.
#include "game/combat/combat_layers.hpp"
#include "game/enemies/general_shield_effect.hpp"
#include "game/enemies/skeleton_templates.hpp"
#include "game/enemies/wizard_shield_effect.hpp"
#include "game/weapons/bullet_settings.hpp"
#include "packages/ai/ai_agent.hpp"
#include "tests/game/combat/combat_fixture.hpp"

namespace {

using engine::Vec3;

class SkeletonTemplateTest : public testing_support::CombatTest {
protected:
    SkeletonTemplateTest() { game::combat::configureCombatLayers(world); }

    // A skeleton standing at z = 10 facing the origin (its shield, in front of it, faces us).
    engine::GameObject* spawn(game::SkeletonNames kind, bool boxShield, bool wizardShield) {
        game::SkeletonKindSpec k;
        k.kind = kind;
        k.health = 100;
        k.speed = 0;
        if (boxShield) k.boxShield = game::ShieldSpec{};
        if (wizardShield) k.wizardShield = game::ShieldSpec{};
        game::SkeletonVariantSpec v;
        v.name = boxShield ? "SwordAndShieldSkeleton" : "WizardSkeleton";
        auto t = game::makeSkeletonTemplate(k, v, 0, game::SkeletonTemplateContext{});
        return world.instantiate(*t, {0, 0, 10}, engine::Quat::euler(0, 180, 0));
    }
    static ai::AIAgent* agentIn(engine::GameObject& o) {
        if (auto* a = o.getComponent<ai::AIAgent>()) return a;
        return o.transform().child(0)->gameObject().getComponent<ai::AIAgent>();
    }
    // A bullet like the gun's, flying at the skeleton; gone a second later.
    void fire(Vec3 from) {
        auto* b = world.createObject("StandartBullet(Clone)");
        world.destroy(b, 1);
        b->layer = game::combat::kPlayerBulletLayer;
        b->transform().setPosition(from);
        b->addComponent<game::BulletSettings>()->Damage = 10;
        b->addComponent<engine::SphereCollider>()->radius = 0.15f;
        auto* rb = b->addComponent<engine::Rigidbody>();
        rb->useGravity = false;
        rb->mass = 0.35f;
        rb->setVelocity({0, 0, 25});
    }
    std::string castName(Vec3 from, uint32_t mask = engine::kDefaultCastLayers) {
        auto hit = world.physics().sphereCast(from, 0.15f, {0, 0, 1}, 30, mask);
        return hit ? hit->gameObject->name : "nothing";
    }
    size_t bodies() { return world.physics().backend().bodyCount(); }
};

TEST_F(SkeletonTemplateTest, TheBoxShieldRidesInItsSkeletonAndTakesTheBullet) {
    frames(2);
    const size_t before = bodies();
    engine::GameObject* s = spawn(game::SkeletonNames::SwordAndShieldSkeleton, true, false);
    frames(2);
    EXPECT_EQ(bodies() - before, 2u);  // the skeleton's body and its trigger volume; none for the shield
    auto* shield = s->transform().find("Shield")->gameObject().getComponent<game::GeneralShieldEffect>();
    EXPECT_EQ(castName({0, 1, 0}), "Shield");
    // The tap fire's ray sees the battlefield layer only: through the shield to the skeleton.
    EXPECT_EQ(castName({0, 1, 0}, 1u << game::combat::kBattlefieldLayer), s->name);

    fire({0, 1, 0});
    seconds(1);
    EXPECT_EQ(shield->shieldHealth, 40);
    EXPECT_EQ(agentIn(*s)->CurrentHealth, 100);

    shield->shieldHealth = 0;  // broken at its next frame: the bullets reach the skeleton
    frames(1);
    EXPECT_FALSE(shield->gameObject().activeSelf());
    EXPECT_EQ(castName({0, 1, 0}), s->name);
    fire({0, 1, 0});
    seconds(1);
    EXPECT_EQ(agentIn(*s)->CurrentHealth, 90);
    frames(2);  // the bullets are gone: the broken shield left no body behind
    EXPECT_EQ(bodies() - before, 2u);
}

TEST_F(SkeletonTemplateTest, TheWizardsShieldKeepsItsBulletsOffTheWizard) {
    frames(1);
    engine::GameObject* container = spawn(game::SkeletonNames::WizardSkeleton, false, true);
    frames(1);
    engine::GameObject& wizard = container->transform().child(0)->gameObject();
    auto* shield = wizard.transform().find("WizardShield")->gameObject().getComponent<game::WizardShieldEffect>();
    fire({0, 1, 0});
    seconds(1);
    EXPECT_EQ(shield->shieldHealth, 40);
    EXPECT_EQ(agentIn(*container)->CurrentHealth, 100);
}

// At death the whole shield falls off with the rest: a loose piece to look at, not a shield. Its
// colliders stay off (the shield's own rule would put them back up while it has health), so the
// dead leave no body behind to pair with the walkers passing by.
TEST_F(SkeletonTemplateTest, AShieldThatFallsWithItsDeadSkeletonLeavesNoBodyBehind) {
    frames(2);
    const size_t before = bodies();
    engine::GameObject* s = spawn(game::SkeletonNames::SwordAndShieldSkeleton, true, false);
    frames(2);
    ASSERT_EQ(bodies() - before, 2u);
    engine::Handle<engine::GameObject> shield = &s->transform().find("Shield")->gameObject();
    ASSERT_GT(shield->getComponent<game::GeneralShieldEffect>()->shieldHealth, 0);
    agentIn(*s)->Damage(1000, std::nullopt, nullptr, 0);
    seconds(1);
    ASSERT_TRUE(shield);  // fallen, not gone
    EXPECT_EQ(shield->transform().parent(), nullptr);
    for (engine::Collider* c : shield->getComponents<engine::Collider>()) EXPECT_FALSE(c->enabled());
    EXPECT_EQ(bodies(), before);
    EXPECT_EQ(castName({0, 1, 0}), "nothing");
}

}  // namespace
