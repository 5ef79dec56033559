// The flat crowd: agents walking by transform keep apart without the physics, and leave it cleanly.
#include "packages/ai/crowd.hpp"

#include <vector>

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
