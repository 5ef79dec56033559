// A walker's pose handed to its body at its move (PhysicsSystem::handOff) must leave the physics
// exactly as the ordinary move sync would: same poses to the bit, same layers, same hits, whatever
// happens to the walker between the hand-off and the sync.
#include <cstring>
#include <functional>
#include <sstream>

#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"
#include "tests/engine/physics/physics_test_bodies.hpp"
#include "tests/engine/physics/shielded_walker.hpp"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

constexpr float kStep = engine::test::kStep;

// A spawn point turned and set off the origin, and a shielded walker under it, a little scaled.
struct Horde {
    engine::World world;
    GameObject* spawn = nullptr;
    GameObject* walker = nullptr;
    GameObject* plate = nullptr;

    Horde() {
        spawn = world.createObject("Spawn");
        spawn->transform().setPosition({0.3f, 0, -0.7f});
        spawn->transform().setRotation(Quat::euler(0, 30, 0));
        const engine::test::ShieldedWalker w = engine::test::shieldedWalker(world, &spawn->transform());
        walker = w.walker;
        plate = w.plate;
        walker->transform().setLocalScale({1.1f, 1.1f, 1.1f});
        step();
    }
    void step() { world.tick(kStep); }
    // The walker's move as its agent makes it: a turn, then a step.
    void walk(Vec3 to, float yaw, bool handOff) {
        walker->transform().setRotation(Quat::euler(0, yaw, 0));
        walker->transform().setPosition(to);
        if (handOff) world.physics().handOff(*walker);
    }
    // What the physics holds: the walker's body (pose bits, layer, enabled) and casts across the
    // field at the plate's height and the capsule's, hits and triggers alike.
    std::string state() {
        std::ostringstream out;
        engine::PhysicsSystem& ps = world.physics();
        ps.raycast({0, -50, 0}, {0, -1, 0}, 1);  // a query far from everything: the sync before it is what is seen
        if (const engine::BodyId id = ps.bodyIdOf(*walker); id != engine::kNoBody && ps.backend().isValid(id)) {
            const engine::BodyPose p = ps.backend().getPose(id);
            const float f[] = {p.position.x, p.position.y, p.position.z};
            const double q[] = {p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w};
            uint32_t bits[3];
            std::memcpy(bits, f, sizeof bits);
            out << "body " << bits[0] << ' ' << bits[1] << ' ' << bits[2];
            for (double d : q) out << ' ' << d;
            out << " layer " << ps.backend().layer(id) << " on " << ps.backend().isEnabled(id) << '\n';
        } else {
            out << "no body\n";
        }
        for (float y : {0.5f, 1.3f})
            for (float x = -2; x <= 6; x += 0.25f) {
                auto hit = ps.sphereCast({x, y, 12}, 0.05f, {0, 0, -1}, 30, engine::kAllLayers);
                out << (hit ? hit->gameObject->name + " " + std::to_string(hit->distance) : "-") << ';';
            }
        for (float z = -2; z <= 6; z += 0.25f)
            for (const auto& c : ps.overlapSphere({2, 1, z}, 0.3f)) out << c->gameObject().name << '@' << z << ';';
        return out.str();
    }
};

struct Change {
    const char* name;
    std::function<void(Horde&)> apply;  // after the walker's move and before the next sync
    std::function<void(Horde&)> first = [](Horde&) {};  // before the walker's move
};

const Change kChanges[] = {
    {"Nothing", [](Horde&) {}},
    {"MovedAgain", [](Horde& h) { h.walker->transform().setPosition({3.5f, 0, 2}); }},
    {"TurnedAgain", [](Horde& h) { h.walker->transform().setRotation(Quat::euler(0, -70, 0)); }},
    {"Deactivated", [](Horde& h) { h.walker->setActive(false); }},
    {"SpawnDeactivated", [](Horde& h) { h.spawn->setActive(false); }},
    {"PlateDeactivated", [](Horde& h) { h.plate->setActive(false); }},
    {"LayerChanged", [](Horde& h) { h.walker->layer = 11; }},
    {"PlateLayerChanged", [](Horde& h) { h.plate->layer = 12; }},
    {"PlateMovedWithin", [](Horde& h) { h.plate->transform().setLocalPosition({0.4f, 1, 0.6f}); }},
    {"LeftTheSpawn", [](Horde& h) { h.walker->transform().setParent(nullptr, false); }},
    {"SpawnMoved", [](Horde& h) { h.spawn->transform().setPosition({-1, 0, 1}); }},
    {"SpawnTurned", [](Horde& h) { h.spawn->transform().setRotation(Quat::euler(0, 75, 0)); }},
    // The spawn's second move is not reported (its first still waits): its walk reaches the walker first.
    {"SpawnMovedBeforeAndAfter", [](Horde& h) { h.spawn->transform().setPosition({-1, 0, 1}); },
     [](Horde& h) { h.spawn->transform().setPosition({1, 0, -2}); }},
    {"ColliderOff", [](Horde& h) { h.walker->getComponent<engine::CapsuleCollider>()->setEnabled(false); }},
    {"BodyGotAChild",
     [](Horde& h) {
         auto* c = h.world.createObject("Child", &h.walker->transform());
         c->transform().setLocalPosition({0, 2.5f, 0});
         c->addComponent<engine::SphereCollider>()->radius = 0.3f;
     }},
};

class PoseHandOffTest : public ::testing::TestWithParam<Change> {
protected:
    // The same walk and change with or without the hand-off: what a query sees, then what the step sees.
    static std::string run(bool handOff, const Change& change, size_t* waiting = nullptr) {
        Horde h;
        change.first(h);
        h.walk({2, 0, 3}, 40, handOff);
        if (waiting) *waiting = h.world.physics().handOffsWaiting();
        change.apply(h);
        std::string seen = h.state();
        h.step();
        return seen + "after the step\n" + h.state();
    }
};

TEST_P(PoseHandOffTest, LeavesThePhysicsAsTheMoveSyncWould) {
    size_t waiting = 0;
    const std::string handed = run(true, GetParam(), &waiting);
    ASSERT_EQ(waiting, 1u) << "the walker's move should have been handed off";
    EXPECT_EQ(handed, run(false, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(ChangesAfterTheHandOff, PoseHandOffTest, ::testing::ValuesIn(kChanges),
                         engine::test::CaseName());

TEST(PoseHandOff, TheHandedPoseIsWhereQueriesFindTheWalkerAndItsPlateAtOnce) {
    Horde h;
    const std::string before = h.state();
    h.walk({2, 0, 3}, 40, true);
    const std::string after = h.state();
    EXPECT_NE(before, after);
    // In front of the walker, at the plate's height: the plate's solid box is hit, its trigger box
    // overlaps, both where the walker now stands.
    const Vec3 front = h.walker->transform().transformPoint({0, 1, 0.6f});
    auto hit = h.world.physics().sphereCast(front + Vec3{0, 0, 5}, 0.05f, {0, 0, -1}, 10);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->gameObject, h.plate);
    bool inTrigger = false;
    for (const auto& c : h.world.physics().overlapSphere(h.walker->transform().transformPoint({0, 1, 0.95f}), 0.02f))
        inTrigger = inTrigger || c->gameObject().name == "Plate";
    EXPECT_TRUE(inTrigger);
}

TEST(PoseHandOff, AWalkerWhoseMoveIsNotTheLastWaitsAsAnyMoveDoes) {
    Horde h;
    auto* other = h.world.createObject("Other");
    other->addComponent<engine::BoxCollider>();
    h.step();
    h.walker->transform().setPosition({1, 0, 1});
    other->transform().setPosition({4, 0, 0});  // moved after the walker: the walker's entry is not the last
    h.world.physics().handOff(*h.walker);
    EXPECT_EQ(h.world.physics().handOffsWaiting(), 0u);
    auto walker = h.world.physics().raycast({1, 10, 1}, {0, -1, 0}, 20, engine::kAllLayers);
    ASSERT_TRUE(walker.has_value());
    EXPECT_EQ(walker->gameObject, h.walker);
    EXPECT_TRUE(h.world.physics().raycast({4, 10, 0}, {0, -1, 0}, 20).has_value());
}

// An object destroyed between its move and the sync leaves nothing behind, even when a new object
// takes its memory and moves in the same frame.
class DestroyedBeforeTheSyncTest : public ::testing::TestWithParam<bool> {};

TEST_P(DestroyedBeforeTheSyncTest, IsHarmless) {
    const bool handOff = GetParam();
    Horde h;
    h.walk({2, 0, 3}, 40, handOff);
    h.world.destroy(h.walker);
    h.world.tick(0.001f);  // too short for a step: the end of the frame deletes it, nothing syncs
    auto* next = h.world.createObject("Next");
    next->addComponent<engine::BoxCollider>();
    next->transform().setPosition({5, 0, 0});
    auto hit = h.world.physics().raycast({2, 10, 3}, {0, -1, 0}, 20, engine::kAllLayers);
    EXPECT_FALSE(hit.has_value()) << hit->gameObject->name;
    EXPECT_TRUE(h.world.physics().raycast({5, 10, 0}, {0, -1, 0}, 20).has_value());
    h.step();
    EXPECT_EQ(h.world.physics().backend().bodyCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutHandOff, DestroyedBeforeTheSyncTest, ::testing::Bool());

}  // namespace
