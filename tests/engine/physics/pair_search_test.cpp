// Both ways of finding broadphase pairs raise the same contacts: a crowd of kinematic walkers moved
// every step, shots falling through it, and a trigger volume sweeping over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "engine/physics/physics_world.hpp"
#include "tests/engine/physics/physics_test_bodies.hpp"

namespace engine {
namespace {

using test::boxDesc;
using test::kStep;
using test::sphereDesc;

std::vector<std::tuple<int, BodyId, BodyId>> contactsOf(PhysicsWorld::PairSearch search) {
    PhysicsWorld w(search);
    w.createBody(boxDesc({0, -0.5f, 0}, {20, 0.5f, 20}));
    std::vector<BodyId> walkers;
    for (int i = 0; i < 12; ++i) {
        BodyDesc d;
        d.shapes = {ShapeDesc::capsule(0.35f, 1.8f, {0, 0.9f, 0})};
        d.kinematic = true;
        d.position = {static_cast<float>(i % 4) * 1.5f - 2, 0, static_cast<float>(i / 4) * 1.5f};
        walkers.push_back(w.createBody(d));
    }
    for (int i = 0; i < 6; ++i) w.createBody(sphereDesc({static_cast<float>(i) - 2.5f, 3 + 0.4f * static_cast<float>(i), 1.5f}, 0.15f, 0.35f));
    BodyDesc volume = sphereDesc({-8, 1, 1.5f}, 1.5f);
    volume.kinematic = true;
    volume.isTrigger = true;
    const BodyId sweep = w.createBody(volume);
    std::vector<std::tuple<int, BodyId, BodyId>> out;
    for (int s = 0; s < 90; ++s) {
        for (BodyId id : walkers) {
            const BodyPose p = w.getPose(id);
            w.setPose(id, p.position + Vec3{0.03f, 0, 0}, p.rotation);
        }
        w.setPose(sweep, {-8 + 0.2f * static_cast<float>(s), 1, 1.5f}, {});
        w.step(kStep);
        for (const ContactEvent& e : w.events()) out.emplace_back(static_cast<int>(e.type), e.a, e.b);
    }
    return out;
}

TEST(PairSearch, OncePerStepRaisesTheContactsOfTheSearchAsBodiesMove) {
    const auto once = contactsOf(PhysicsWorld::PairSearch::OncePerStep);
    const auto asMoved = contactsOf(PhysicsWorld::PairSearch::AsBodiesMove);
    EXPECT_GT(once.size(), 20u);  // shots landing on walkers and the ground, walkers entering the volume
    auto sorted = [](auto v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(once), sorted(asMoved));
}

// Bounds a query refreshed are skipped at the step's start only until the body moves again: a
// kinematic body moved after a cast must still meet what stands at its new place.
TEST(PairSearch, ABodyMovedAfterAQueryRefreshedItsBoundsMeetsWhatIsThere) {
    for (auto search : {PhysicsWorld::PairSearch::OncePerStep, PhysicsWorld::PairSearch::AsBodiesMove}) {
        PhysicsWorld w(search);
        BodyDesc d = boxDesc({0, 0, 0}, {0.5f, 0.5f, 0.5f});
        d.kinematic = true;
        const BodyId mover = w.createBody(d);
        BodyDesc r = sphereDesc({10, 0, 0}, 0.3f, 1);
        r.useGravity = false;
        const BodyId resting = w.createBody(r);
        w.step(kStep);
        w.setPose(mover, {0, 0, 1}, {});
        EXPECT_FALSE(w.sphereCast({0, 5, 1}, 0.1f, {0, 1, 0}, 1).has_value());  // refreshes the mover's bounds
        w.setPose(mover, {10, 0, 0}, {});  // onto the resting sphere
        w.step(kStep);  // in this very step, as without the query
        bool met = false;
        for (const ContactEvent& e : w.events())
            met = met || (e.type == ContactEvent::CollisionEnter && (e.a == resting || e.b == resting));
        EXPECT_TRUE(met);
    }
}

}  // namespace
}  // namespace engine
