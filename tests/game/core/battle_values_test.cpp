// The tuning values' registration: the component created last is the one every reader finds.
#include "game/core/battle_values.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

class BattleValuesTest : public testing_support::WorldTest {};

// The newest component takes over the registration. Destroying it leaves Instance null and does
// not hand it back to the first one, although that one still exists.
TEST_F(BattleValuesTest, TheLastCreatedRegistersAndAGoneOneIsNeverFound) {
    auto* first = world.createObject("Values")->addComponent<game::BattleValues>();
    EXPECT_EQ(game::BattleValues::Instance, first);
    auto* second = world.createObject("MoreValues")->addComponent<game::BattleValues>();
    second->cameraIsPointForTouchingActive = 3;
    EXPECT_EQ(game::BattleValues::Instance, second);
    world.destroy(&second->gameObject());
    // The registration is checked after a frame, when the destruction has taken effect.
    frames(1);
    EXPECT_EQ(game::BattleValues::Instance, nullptr) << "a destroyed component must not stay registered";
}

}  // namespace
