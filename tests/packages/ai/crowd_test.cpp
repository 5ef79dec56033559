// The flat crowd: agents walking by transform keep apart without the physics, and leave it cleanly.
#include "packages/ai/crowd.hpp"

#include <cmath>
#include <vector>

#include "engine/math/random.hpp"
#include "packages/ai/ai_agent.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

using ai::AIAgent;

class CrowdTest : public testing_support::WorldTest {
protected:
    CrowdTest() {
        target = world.createObject("Player");
        target->tag = "Player";
    }
    AIAgent* agent(engine::Vec3 at, float radius = 0.35f) {
        auto* o = world.createObject("Skeleton");
        o->transform().setPosition(at);
        AIAgent* a = o->addComponent<AIAgent>();
        a->Radius = radius;
        a->AttackRange = 2;
        a->WalkSpeed = 2;
        return a;
    }
    static float apart(AIAgent* a, AIAgent* b) {
        engine::Vec3 d = a->transform().position() - b->transform().position();
        return engine::Vec3{d.x, 0, d.z}.length();
    }
    engine::GameObject* target = nullptr;
};

TEST_F(CrowdTest, AgentsOnTheSameSpotStepApartUntilTheyNoLongerOverlap) {
    AIAgent* a = agent({0, 0, 1});
    AIAgent* b = agent({0, 0, 1}, 0.6f);
    frames(60);
    EXPECT_GE(apart(a, b), 0.95f * (0.35f + 0.6f));
    EXPECT_EQ(a->transform().position().y, 0.0f);  // the crowd moves them on the ground only
}

// A column walking at the player ends as a cluster of bodies none of which stands inside another,
// however the grid cells fall.
TEST_F(CrowdTest, AColumnThatReachesItsTargetSpreadsOutInsteadOfStacking) {
    std::vector<AIAgent*> column;
    for (int i = 0; i < 30; ++i) column.push_back(agent({0.01f * static_cast<float>(i % 3), 0, 6.0f + 0.3f * static_cast<float>(i)}));
    frames(60 * 15);
    float closest = 1e9f;
    for (size_t i = 0; i < column.size(); ++i)
        for (size_t j = i + 1; j < column.size(); ++j) closest = std::min(closest, apart(column[i], column[j]));
    EXPECT_GT(closest, 0.5f);  // bodies of 0.7 m: a little give where the front is pressed
}

TEST_F(CrowdTest, TheDeadTheDisabledAndTheDestroyedLeaveTheCrowd) {
    AIAgent* a = agent({0, 0, 10});
    AIAgent* b = agent({1, 0, 10});
    AIAgent* c = agent({2, 0, 10});
    AIAgent* d = agent({3, 0, 10});
    frames(1);
    ai::Crowd& crowd = ai::Crowd::of(world);
    EXPECT_EQ(crowd.size(), 4u);
    a->Damage(1000, ai::TargetType::Player, nullptr, 200);
    b->setEnabled(false);
    world.destroy(&c->gameObject());
    frames(1);
    EXPECT_EQ(crowd.size(), 1u);
    b->setEnabled(true);
    EXPECT_EQ(crowd.size(), 2u);
    world.destroy(&b->gameObject());
    world.destroy(&d->gameObject());
    const size_t before = ai::Crowd::worldsWithCrowds();
    frames(1);
    EXPECT_EQ(ai::Crowd::worldsWithCrowds(), before - 1);  // the empty crowd is gone with its world's last agent
}

// Step after step, with the crowd packed, then spread so wide that its cells grow, then packed
// again, and members coming and going, every member's push is the one a search of all the others
// gives: no cell keeps members of an earlier step, and none is missed.
TEST_F(CrowdTest, EveryStepsPushesAreThoseOfTheMembersWhereTheyStandNow) {
    engine::Random rng(7);
    std::vector<AIAgent*> members;
    const auto join = [&] {
        AIAgent* a = agent({100, 0, 100}, rng.range(0.2f, 0.6f));
        a->WalkSpeed = 0, a->SeparationSpeed = 0;  // they stay where they are put
        members.push_back(a);
    };
    for (int i = 0; i < 60; ++i) join();
    ai::Crowd& crowd = ai::Crowd::of(world);
    for (float spread : {3.0f, 240.0f, 1.5f, 12.0f, 400.0f, 4.0f}) {
        // Some leave and some come between steps.
        world.destroy(&members.back()->gameObject());
        members.pop_back();
        world.destroy(&members.front()->gameObject());
        members.erase(members.begin());
        join();
        for (AIAgent* a : members)
            a->transform().setPosition({100 + rng.range(-spread, spread), 0, 100 + rng.range(-spread, spread)});
        frames(2);  // at least one physics step, whose first query bins them
        ASSERT_EQ(crowd.size(), members.size());
        int overlapping = 0;
        for (AIAgent* a : members) {
            const engine::Vec3 p = a->transform().position();
            float px = 0, pz = 0;
            for (AIAgent* b : members) {
                if (b == a) continue;
                const engine::Vec3 q = b->transform().position();
                const float dx = p.x - q.x, dz = p.z - q.z, reach = a->Radius + b->Radius;
                const float d = std::sqrt(dx * dx + dz * dz);
                if (d >= reach) continue;
                px += dx * 0.5f * (reach - d) / d, pz += dz * 0.5f * (reach - d) / d;
            }
            overlapping += px != 0 || pz != 0;
            const engine::Vec3 push = crowd.separation(*a, 1e9f);
            EXPECT_NEAR(push.x, px, 1e-4f) << "spread " << spread;
            EXPECT_NEAR(push.z, pz, 1e-4f) << "spread " << spread;
        }
        if (spread < 5) {
            EXPECT_GT(overlapping, 10) << spread;  // the packed steps do test pushes
        }
    }
}

TEST_F(CrowdTest, AgentsThatDoNotKeepApartWalkThroughEachOther) {
    AIAgent* a = agent({0, 0, 1});
    AIAgent* b = agent({0, 0, 1});
    a->KeepApart = b->KeepApart = false;
    a->setEnabled(false), b->setEnabled(false);  // re-enabling reads the flag again
    a->setEnabled(true), b->setEnabled(true);
    frames(30);
    EXPECT_LT(apart(a, b), 0.01f);
}

}  // namespace
