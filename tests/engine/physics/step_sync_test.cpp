// The step's look at the records: what no move reports (a layer set on a body or a rider, a
// host's activation seen by its rider, a velocity change owed to a body) still reaches the physics
// by the next step.
#include <functional>

#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"
#include "tests/engine/physics/physics_test_bodies.hpp"
#include "tests/engine/physics/shielded_walker.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vec3;

using engine::test::kPlateLayer;
using engine::test::kWalkerLayer;
constexpr int kNewLayer = 13;

class StepSyncTest : public testing_support::WorldTest {
protected:
    void build() {
        const engine::test::ShieldedWalker w = engine::test::shieldedWalker(world);
        walker = w.walker;
        plate = w.plate;
        step();
    }
    void step() { world.tick(engine::test::kStep); }
    // What a cast from in front of the plate, toward the walker, meets on the given layers.
    std::string castOn(uint32_t mask) {
        auto hit = world.physics().sphereCast({0, 1, 8}, 0.1f, {0, 0, -1}, 20, mask);
        return hit ? hit->gameObject->name : "nothing";
    }
    static uint32_t bit(int layer) { return 1u << layer; }

    GameObject* walker = nullptr;
    GameObject* plate = nullptr;
};

struct LayerCase {
    const char* name;
    bool onPlate;  // else on the walker
    const char* oldLayerSees;
    const char* newLayerSees;
};

class LayerSeenByTheNextStepTest : public StepSyncTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerSeenByTheNextStepTest, WithoutAMove) {
    const LayerCase& c = GetParam();
    build();
    const int old = c.onPlate ? kPlateLayer : kWalkerLayer;
    (c.onPlate ? plate : walker)->layer = kNewLayer;
    step();
    EXPECT_EQ(castOn(bit(old)), c.oldLayerSees);
    EXPECT_EQ(castOn(bit(kNewLayer)), c.newLayerSees);
}

INSTANTIATE_TEST_SUITE_P(BodyAndRider, LayerSeenByTheNextStepTest,
                         ::testing::Values(LayerCase{"Walker", false, "nothing", "Walker"},
                                           LayerCase{"Plate", true, "nothing", "Plate"}),
                         engine::test::CaseName());

TEST_F(StepSyncTest, ALayerCopiedFromAWatchedObjectIsNotWatchedItself) {
    build();
    auto* piece = world.createObject("Piece");
    piece->layer = walker->layer;  // a layer copied onto an object the physics keeps no record for
    const uint64_t before = engine::ObjectLayer::changes();
    piece->layer = kNewLayer;
    EXPECT_EQ(engine::ObjectLayer::changes(), before);
    walker->layer = kWalkerLayer;  // the same value: nothing changed
    EXPECT_EQ(engine::ObjectLayer::changes(), before);
    walker->layer = kNewLayer;
    EXPECT_EQ(engine::ObjectLayer::changes(), before + 1);
}

TEST_F(StepSyncTest, ARiderFollowsItsHostsActivationWithoutMoving) {
    build();
    walker->setActive(false);
    step();
    EXPECT_EQ(castOn(engine::kAllLayers), "nothing");
    plate->setActive(false);  // while its host is away
    walker->setActive(true);
    step();
    EXPECT_EQ(castOn(engine::kAllLayers), "Walker");
    plate->setActive(true);
    step();
    EXPECT_EQ(castOn(engine::kAllLayers), "Plate");
}

// A velocity change owed to a body the simulation cannot take yet is paid once it can.
struct OwedCase {
    const char* name;
    std::function<void(engine::Rigidbody&)> before;  // before the push
    std::function<void(engine::Rigidbody&)> after;   // a step after it
};

class OwedVelocityTest : public StepSyncTest, public ::testing::WithParamInterface<OwedCase> {};

TEST_P(OwedVelocityTest, IsPaidWhenTheBodyIsBack) {
    auto* ball = world.createObject("Ball");
    ball->addComponent<engine::SphereCollider>()->radius = 0.2f;
    auto* rb = ball->addComponent<engine::Rigidbody>();
    rb->useGravity = false;
    step();
    GetParam().before(*rb);
    rb->addForce({3, 0, 0}, engine::ForceMode::VelocityChange);
    step();
    step();
    GetParam().after(*rb);
    step();
    EXPECT_NEAR(rb->velocity().x, 3, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwedVelocityTest,
    ::testing::Values(
        OwedCase{"Active", [](engine::Rigidbody&) {}, [](engine::Rigidbody&) {}},
        OwedCase{"Inactive", [](engine::Rigidbody& rb) { rb.gameObject().setActive(false); },
                 [](engine::Rigidbody& rb) { rb.gameObject().setActive(true); }},
        // Pushed while its record still holds a kinematic body: paid at the rebuild that makes it dynamic.
        OwedCase{"MadeDynamicAfterThePush",
                 [](engine::Rigidbody& rb) {
                     rb.isKinematic = true;
                     rb.applySettings();
                     rb.world().tick(engine::test::kStep);
                     rb.isKinematic = false;
                 },
                 [](engine::Rigidbody& rb) { rb.applySettings(); }}),
    engine::test::CaseName());

}  // namespace
