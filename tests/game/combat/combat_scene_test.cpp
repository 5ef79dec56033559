// The combat in the real battle scene: what the extension adds, waves walking in and hurting an idle
// player until the battle is lost, and the bot's battle with kills, removals and offers.
#include "game/combat/combat_setup.hpp"

#include "engine/physics/physics_system.hpp"
#include "game/bot/bot.hpp"
#include "game/core/player_health.hpp"
#include "game/enemies/skeleton_manager.hpp"
#include "game/enemies/spawn_manager.hpp"
#include "game/weapons/bullet_manager.hpp"
#include "packages/ai/player_damage.hpp"
#include "tests/game/battle_scene_fixture.hpp"

namespace {

class CombatSceneTest : public testing_support::BattleSceneTest {
protected:
    // The game registers the combat with itself; registering again only replaces the same extension.
    CombatSceneTest() {
        game::combat::registerCombat(world);
        buildAndSettle();
    }

    game::SpawnManager* spawner() { return battle().gameObject().getComponent<game::SpawnManager>(); }
    game::BulletManager* gun() { return battle().bulletManager->getComponent<game::BulletManager>(); }
    int enemies() {
        int n = 0;
        for (engine::Transform* p : battle().SpawnParent->transform().children()) n += p->childCount();
        return n;
    }
};

TEST_F(CombatSceneTest, ExtensionWiresTheSpawnerTheGunAndThePlayer) {
    ASSERT_NE(spawner(), nullptr);
    EXPECT_EQ(spawner()->Skeletons.size(), 9u);
    EXPECT_GE(spawner()->waveSettings.size(), 10u);
    ASSERT_NE(gun(), nullptr);
    EXPECT_EQ(gun()->bulletDatas.size(), 5u);
    // The scene names no kind, so the start loads the table's None entry; the battle start loads Standart.
    ASSERT_TRUE(gun()->currentBulletData);
    EXPECT_EQ(gun()->currentBulletData->bulletName, game::BulletNames::None);
    EXPECT_NE(battle().Player->getComponent<ai::PlayerDamage>(), nullptr);
    EXPECT_EQ(battle().SpawnParent->transform().childCount(), 3);
    EXPECT_EQ(battle().BulletButton->transform().child(1)->gameObject().name, "Icon");
}

TEST_F(CombatSceneTest, BattleStartLoadsTheStandardBulletAndResetsTheWaves) {
    press("Canvas/SafeArea/MenuCanvas/PlayButton");
    frames(1);
    ASSERT_TRUE(gun()->currentBulletData);
    EXPECT_EQ(gun()->currentBulletData->bulletName, game::BulletNames::Standart);
    EXPECT_EQ(spawner()->nextWave, 1);
}

TEST_F(CombatSceneTest, IdlePlayerIsOverrunWithinAFewMinutes) {
    press("Canvas/SafeArea/MenuCanvas/PlayButton");
    int most = 0;
    float lostAt = -1;
    for (int i = 0; i < 60 * 60 * 4 && lostAt < 0; ++i) {
        frames(1);
        most = std::max(most, enemies());
        if (!battle().ALIVE) lostAt = static_cast<float>(i) * kDt;
    }
    EXPECT_GT(lostAt, 20.0f);  // the first skeletons need time to walk in
    EXPECT_LT(lostAt, 180.0f);
    EXPECT_GE(most, 3);
    EXPECT_LE(battle().Player->getComponent<game::PlayerHealth>()->CurrentHealth, 0);
    EXPECT_GT(battle().Player->getComponent<ai::PlayerDamage>()->hitsReceived, 0);
}

TEST_F(CombatSceneTest, BotKillsSkeletonsWhichAreRemovedAfterTheirDelay) {
    game::bot::BotSettings settings;
    settings.seed = 3;
    game::bot::Bot bot(world, input, settings);
    std::vector<engine::Handle<engine::GameObject>> dead;
    for (int i = 0; i < 60 * 90 && !bot.finished(); ++i) {
        bot.beforeFrame(kDt);
        frames(1);
        bot.afterFrame();
        for (engine::Transform* p : battle().SpawnParent->transform().children())
            for (engine::Transform* e : p->children())
                if (auto* m = e->gameObject().getComponent<game::SkeletonManager>(); m && m->isDead)
                    if (std::find(dead.begin(), dead.end(), &e->gameObject()) == dead.end()) dead.emplace_back(&e->gameObject());
    }
    const game::bot::BotSummary& s = bot.summary();
    EXPECT_GT(s.kills(), 3);
    EXPECT_GT(s.shots, s.kills());
    EXPECT_LE(static_cast<float>(s.taps), s.realSeconds * settings.maxTapsPerSecond + 1);
    EXPECT_GE(s.wavesStarted, 2);
    ASSERT_FALSE(dead.empty());
    EXPECT_FALSE(dead.front());  // the first dead skeleton is gone by now
}

}  // namespace
