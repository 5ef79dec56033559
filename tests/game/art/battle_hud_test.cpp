// The wave and kill counters and the wave banner in a real battle scene.
#include "game/art/battle_hud.hpp"

#include "engine/ui/widgets.hpp"
#include "game/combat/combat_setup.hpp"
#include "game/enemies/skeleton_manager.hpp"
#include "game/enemies/spawn_manager.hpp"
#include "game/scenes/feel_extension.hpp"
#include "tests/game/battle_scene_fixture.hpp"

namespace {

// Runs a real battle scene to check what BattleHud counts and shows. Combat and the feel extension
// are registered before the scene is built; play() then starts the battle and fetches the HUD, and
// the tests step frames until a wave or a skeleton appears. The HUD's own counters are compared
// with the texts found by name. The banner's opacity curve is checked apart, on a bare BattleHud
// without a scene.
class BattleHudTest : public testing_support::BattleSceneTest {
protected:
    BattleHudTest() {
        game::combat::registerCombat(world);
        game::registerFeel();
        buildAndSettle();
    }
    // The battle canvas, and so the HUD, is active from the play button on.
    void play() {
        press("PlayButton");
        engine::GameObject* o = find("BattleHud");
        ASSERT_NE(o, nullptr);
        hud = o->getComponent<game::art::BattleHud>();
    }
    game::SpawnManager* spawner() { return battle().gameObject().getComponent<game::SpawnManager>(); }
    std::vector<game::SkeletonManager*> skeletons() {
        std::vector<game::SkeletonManager*> out;
        battle().SpawnParent->getComponentsInChildren(out);
        return out;
    }
    // A text that find() does not return reads as "<hidden>", so a comparison fails with a
    // readable value instead of a null access.
    std::string text(const char* name) {
        engine::GameObject* o = find(name);
        return o ? o->getComponent<engine::Text>()->text : "<hidden>";
    }
    game::art::BattleHud* hud = nullptr;
};

TEST_F(BattleHudTest, AWaveStartCountsAndShowsItsNameForAFewSeconds) {
    play();
    // Waits at most 900 frames, 15 s at 60 a second, and stops on the frame that counts the wave,
    // while its banner should still be up.
    for (int i = 0; i < 60 * 15 && hud->waves() == 0; ++i) frames(1);
    ASSERT_EQ(hud->waves(), 1);
    EXPECT_EQ(text("WaveCounter"), "WAVE 1");
    // The first wave takes its name from entry 1 of waveSettings, not entry 0.
    EXPECT_EQ(text("WaveBanner"), spawner()->waveSettings[1].WaveName);
    seconds(hud->bannerIn + hud->bannerHold + hud->bannerOut + 0.1f);
    EXPECT_EQ(find("WaveBanner"), nullptr) << "the banner stays up";
    EXPECT_EQ(hud->waves(), 1);
}

TEST_F(BattleHudTest, EachKillCountsOnceAndANewBattleStartsFromNothing) {
    play();
    for (int i = 0; i < 60 * 15 && skeletons().empty(); ++i) frames(1);
    ASSERT_FALSE(skeletons().empty());
    game::SkeletonManager* first = skeletons().front();
    first->DamageSkeleton(10000);
    // A frame passes between the blows, so the first death can be counted before the same skeleton
    // is hit again.
    frames(1);
    first->DamageSkeleton(10000);  // a second blow on the dead
    frames(2);
    EXPECT_EQ(hud->kills(), 1);
    EXPECT_EQ(text("KillCounter"), "1");

    // The second battle starts in the same scene, and hud is still the pointer fetched by play(),
    // so that same object must have reset its count.
    battle().GameFinish();
    frames(2);
    press("PlayButton");
    frames(2);
    EXPECT_EQ(hud->kills(), 0);
    EXPECT_EQ(text("KillCounter"), "0");
}

TEST(BattleHudBanner, FadesInHoldsAndFadesOut) {
    game::art::BattleHud hud;
    hud.bannerIn = 0.2f;
    hud.bannerHold = 1;
    hud.bannerOut = 0.5f;
    struct Case {
        float seconds, opacity;
    };
    // With 0.2 in, 1 hold and 0.5 out, the banner ends at 1.7 s. At 0.1 it is halfway in; at 1.45
    // it is 0.25 into the fade out, so again 0.5. Times before the start or after the end give 0.
    for (Case c : {Case{-1, 0}, Case{0, 0}, Case{0.1f, 0.5f}, Case{0.2f, 1}, Case{1.1f, 1}, Case{1.45f, 0.5f}, Case{1.7f, 0},
                   Case{5, 0}})
        EXPECT_NEAR(hud.bannerOpacity(c.seconds), c.opacity, 1e-4f) << c.seconds;
}

}  // namespace
