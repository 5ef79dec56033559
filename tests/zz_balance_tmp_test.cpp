/*
 * Runs the bot through a combat battle scene once for each of the seeds 1, 2 and 3, and prints its
 * JSON summary and wall-clock time to standard error. The same seed feeds the engine's random
 * source and the bot.
 */
#include "game/combat/combat_setup.hpp"
#include "game/bot/bot.hpp"
#include "tests/game/battle_scene_fixture.hpp"
#include <chrono>
class BalanceTmp : public testing_support::BattleSceneTest, public ::testing::WithParamInterface<int> {};
TEST_P(BalanceTmp, Run) {
    engine::random().reseed(GetParam());
    game::combat::registerCombat(world);
    buildAndSettle();
    game::bot::BotSettings s; s.seed = GetParam();
    auto t0 = std::chrono::steady_clock::now();
    auto sum = game::bot::runBot(world, input, 600, kDt, s);
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::cerr << "seed " << GetParam() << " " << sum.toJson().dump() << " wall " << ms << " ms\n";
    game::addBattleSceneExtension("combat", {});
}
INSTANTIATE_TEST_SUITE_P(S, BalanceTmp, ::testing::Values(1, 2, 3));
