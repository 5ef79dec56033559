// The player's health: accepted and ignored hits, the flash parity, the damage and death events.
#include "game/core/player_health.hpp"

#include <limits>
#include <string>
#include <vector>

#include "packages/screen_effects/blood_hit_flash.hpp"
#include "tests/game/battle_scene_fixture.hpp"

namespace {

// The listeners log the events as text in the order they arrive, so one comparison checks both
// their order and the health at that moment.
class PlayerHealthTest : public testing_support::BattleSceneTest {
protected:
    void SetUp() override {
        buildAndSettle();
        health = find("Player")->getComponent<game::PlayerHealth>();
        flash = screenfx::mainCameraFlash();
        // The tests use the flash without checking it, so a missing one has to stop them here.
        ASSERT_NE(flash, nullptr);
        // Reads the health when the event is raised, which shows that the damage is subtracted
        // first.
        health->DamageEvent.addListener(
            [this] { events.push_back("damage " + std::to_string(health->CurrentHealth)); });
        health->DeathEvent.addListener([this] { events.push_back("death"); });
    }
    // One hit; reports whether it started a flash (the previous one has faded out by then).
    bool hitFlashes(int damage) {
        seconds(0.6f);
        health->DamagePlayer(damage);
        return flash->flashing();
    }
    game::PlayerHealth* health = nullptr;
    screenfx::BloodHitFlash* flash = nullptr;
    std::vector<std::string> events;
};

TEST_F(PlayerHealthTest, HitWhileNotAliveChangesNothing) {
    // Cleared directly, without a loss, so no event or panel comes from anything but the hit under
    // test.
    battle().ALIVE = false;
    health->DamagePlayer(10);
    EXPECT_EQ(health->CurrentHealth, 100);
    EXPECT_EQ(health->hitParity(), 0);
    EXPECT_FALSE(flash->flashing());
    EXPECT_TRUE(events.empty());
}

TEST_F(PlayerHealthTest, FourHitsFlashOnTheFirstAndThird) {
    std::vector<bool> flashes;
    // Parity starts at 0 and changes with each accepted hit. Hits that find it even flash, which
    // are the first and the third.
    for (int i = 0; i < 4; ++i) flashes.push_back(hitFlashes(10));
    EXPECT_EQ(flashes, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(events, (std::vector<std::string>{"damage 90", "damage 80", "damage 70", "damage 60"}));
}

TEST_F(PlayerHealthTest, ParityCarriesOverFromOneBattleToTheNext) {
    hitFlashes(10);
    // Starting a battle does not reset the parity, so the next hit is still the second in the
    // count.
    battle().GameStart();
    EXPECT_FALSE(hitFlashes(10)) << "the second accepted hit overall does not flash";
}

TEST_F(PlayerHealthTest, LethalHitRaisesDamageThenDeathAndLosesTheBattle) {
    health->CurrentHealth = 20;
    health->DamagePlayer(30);
    EXPECT_EQ(health->CurrentHealth, -10) << "nothing clamps the health at the bottom";
    EXPECT_EQ(events, (std::vector<std::string>{"damage -10", "death"}));
    EXPECT_FALSE(battle().ALIVE);
    EXPECT_NE(panel("ScorePanel"), nullptr);
    health->DamagePlayer(30);
    EXPECT_EQ(events.size(), 2u) << "after the loss further hits are ignored";
}

TEST_F(PlayerHealthTest, DamageOfTheLowestIntStopsAtTheTopInsteadOfWrapping) {
    // 100 minus the lowest int would be about 2.1 billion plus 100, just above the int range, so
    // the health stops at the maximum.
    health->DamagePlayer(std::numeric_limits<int>::min());
    EXPECT_EQ(health->CurrentHealth, std::numeric_limits<int>::max());
    EXPECT_TRUE(battle().ALIVE);
    // The same limit at the other end. The health is already negative, but the hit is accepted
    // because acceptance depends on ALIVE.
    health->CurrentHealth = std::numeric_limits<int>::min() + 5;
    health->DamagePlayer(std::numeric_limits<int>::max());
    EXPECT_EQ(health->CurrentHealth, std::numeric_limits<int>::min());
}

TEST_F(PlayerHealthTest, ZeroDamageIsAnAcceptedHit) {
    // The health stays at 100, yet the parity moves on and the damage event is raised, so a zero
    // hit does affect which later hit flashes.
    health->DamagePlayer(0);
    EXPECT_EQ(health->hitParity(), 1);
    EXPECT_EQ(events, std::vector<std::string>{"damage 100"});
}

}  // namespace
