// The health bar: binding once to "HealthBar", refresh on hits, kept full outside battles.
#include "game/core/update_player_health_ui.hpp"

#include "game/core/player_health.hpp"
#include "tests/game/battle_scene_fixture.hpp"

namespace {

// Health and bar sit on the same player object, so a test can change one and read the other.
class HealthBarTest : public testing_support::BattleSceneTest {
protected:
    void SetUp() override {
        buildAndSettle();
        engine::GameObject* player = find("Player");
        health = player->getComponent<game::PlayerHealth>();
        bar = player->getComponent<game::UpdatePlayerHealthUI>();
    }
    game::PlayerHealth* health = nullptr;
    game::UpdatePlayerHealthUI* bar = nullptr;
};

TEST_F(HealthBarTest, UnboundInTheMenuAndRefreshDoesNothingThen) {
    EXPECT_FALSE(bar->bound()) << "the battle canvas is hidden in the menu";
    // Lowered first, so the refresh has a change to show. With no slider bound it must return
    // without touching one.
    health->CurrentHealth = 40;
    bar->UpdateHealthUI();
    EXPECT_EQ(bar->slider(), nullptr);
}

TEST_F(HealthBarTest, BindsInTheFirstBattleFrameAndFollowsHits) {
    menu().PLAY();
    frames(1);
    ASSERT_TRUE(bar->bound());
    engine::Slider* s = bar->slider();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->maxValue, 100);
    EXPECT_FLOAT_EQ(s->value(), 100);
    // 100 - 35 = 65, read without a frame in between, so the refresh has to come from the hit
    // itself.
    health->DamagePlayer(35);
    EXPECT_FLOAT_EQ(s->value(), 65) << "the damage event refreshes the bar";
}

TEST_F(HealthBarTest, TheMaximumIsSetOnceOnly) {
    menu().PLAY();
    frames(1);
    battle().GameFinish();
    // Health and start health are both raised before the second battle, yet the slider keeps the
    // maximum of 100 it received when it was first bound.
    health->CurrentHealth = 150;
    battle().PlayerHealthOnStart = 150;
    menu().PLAY();
    frames(1);
    EXPECT_FLOAT_EQ(bar->slider()->maxValue, 100);
}

TEST_F(HealthBarTest, OutsideBattlesTheBarShowsTheStartHealth) {
    menu().PLAY();
    frames(1);
    health->DamagePlayer(70);
    battle().GameFinish();
    // The frame after the finish fills the bar back to the start health of 100, while 100 - 70 =
    // 30 remains in the player.
    frames(1);
    EXPECT_FLOAT_EQ(bar->slider()->value(), 100);
    EXPECT_EQ(health->CurrentHealth, 30) << "only the bar is kept full, not the health";
}

}  // namespace
