// One headless battle, watched frame by frame from outside the game.
#include "bench/balance/battle_runs.hpp"

#include <filesystem>
#include <iostream>
#include <unordered_set>

#include <unistd.h>

#include "app/game_setup.hpp"
#include "app/null_backends.hpp"
#include "app/options.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/video/video.hpp"
#include "game/bot/bot.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/player_health.hpp"
#include "game/enemies/skeleton_manager.hpp"
#include "game/enemies/spawn_manager.hpp"
#include "game/menu/menu_manager.hpp"
#include "packages/ai/ai_agent.hpp"

namespace bench {

namespace {
constexpr float kTapReach = 35;  // metres: where a thumb still picks out a skeleton
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPost = 15;      // metres: the lanes' ends by the barricade, where the attackers stand

ai::AIAgent* agentOf(engine::Transform& enemy) {
    if (auto* a = enemy.gameObject().getComponent<ai::AIAgent>()) return a;
    // A wizard's container: the skeleton is its first child.
    return enemy.childCount() > 0 ? enemy.child(0)->gameObject().getComponent<ai::AIAgent>() : nullptr;
}

// One battle with its store at `prefs`; the world and its store are closed when this returns.
RunFigures runBattleWith(const std::filesystem::path& prefs, uint64_t seed, bool fights, float limitSeconds,
                         float sampleSeconds) {
    RunFigures f;
    f.seed = seed;

    // The back-ends and the input outlive the world: its teardown still stops voices and clips.
    app::NullBackends backends;
    // The intro's clip decoded as `--headless` does: its file's length sets when the menu comes, so a
    // seed here plays the battle `bonesiege --headless --bot --seed N` plays.
    engine::FileVideoBackend video;
    engine::ScriptedInputSource input;
    engine::World world;
    input.state.screenWidth = 1080;
    input.state.screenHeight = 1920;
    input.state.orientation = engine::DeviceOrientation::Portrait;
    world.input().setSource(&input);
    world.input().beginFrame();
    backends.install(world);
    world.setVideoBackend(&video);
    app::Options o;
    o.headless = true;
    o.seed = seed;
    o.prefsPath = prefs.string();
    if (!app::setUpGame(world, o, std::cerr)) return f;

    game::bot::BotSettings settings;
    settings.seed = seed;
    settings.fights = fights;
    game::bot::Bot bot(world, input, settings);
    double controlAt = -1;
    double now = 0;
    std::unordered_set<uint64_t> dead;
    const double limit = limitSeconds + 40;  // the menu and the entrance come first
    while (!bot.finished() && now < limit) {
        bot.beforeFrame(kFrame);
        world.tick(kFrame);
        bot.afterFrame();
        now += kFrame;
        game::BattleManager* battle = game::BattleManager::Instance;
        if (!battle || !game::MenuManager::Instance || !game::MenuManager::Instance->TOBATTLE) continue;
        if (controlAt < 0 && battle->CameraIsBattlePoint) controlAt = now;
        if (battle->survivalSeconds() >= limitSeconds) break;
        engine::GameObject* parent = battle->SpawnParent.get();
        engine::GameObject* player = battle->Player.get();
        if (!parent || !player) continue;
        const engine::Vec3 home = player->transform().position();
        int alive = 0, atThePost = 0;
        for (engine::Transform* point : parent->transform().children())
            for (engine::Transform* enemy : point->children()) {
                ai::AIAgent* agent = agentOf(*enemy);
                if (!agent) continue;
                engine::Vec3 d = agent->transform().position() - home;
                const float metres = engine::Vec3{d.x, 0, d.z}.length();
                if (!agent->isDead()) {
                    ++alive;
                    if (metres <= kPost) ++atThePost;
                    if (controlAt >= 0 && f.firstInReachSeconds < 0 && metres <= kTapReach)
                        f.firstInReachSeconds = static_cast<float>(now - controlAt);
                } else if (dead.insert(agent->gameObject().handleId().packed()).second) {
                    f.killDistances.push_back(metres);
                }
            }
        f.peakAlive = std::max(f.peakAlive, alive);
        const float t = battle->survivalSeconds();
        if (sampleSeconds > 0 && t >= static_cast<float>(f.timeline.size()) * sampleSeconds) {
            auto* health = player->getComponent<game::PlayerHealth>();
            auto* spawner = battle->gameObject().getComponent<game::SpawnManager>();
            f.timeline.push_back({t, health ? health->CurrentHealth : 0, alive, atThePost, spawner ? spawner->nextWave : 0});
        }
    }
    const game::bot::BotSummary& s = bot.summary();
    f.survivalSeconds = s.survivalSeconds;
    f.died = s.died;
    f.waves = s.wavesStarted;
    f.kills = s.kills();
    return f;
}
}  // namespace

RunFigures runBattle(uint64_t seed, bool fights, float limitSeconds, float sampleSeconds) {
    // A folder of its own for every run, removed once the store is closed: a store file deleted while
    // open leaves its write-ahead log behind, and the next run's new store would replay it (an earlier
    // run's choices and best score), and the leaderboard file beside it is not shared between runs.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("bench_balance_" + std::to_string(::getpid()) + "_" + std::to_string(seed));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    RunFigures f = runBattleWith(folder / "prefs.db", seed, fights, limitSeconds, sampleSeconds);
    std::filesystem::remove_all(folder);
    return f;
}

}  // namespace bench
