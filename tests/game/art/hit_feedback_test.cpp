// Hit markers and damage numbers over the skeleton a blow struck, in a real battle scene.
#include "game/art/hit_feedback.hpp"

#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/combat/combat_setup.hpp"
#include "game/enemies/skeleton_manager.hpp"
#include "game/scenes/feel_extension.hpp"
#include "packages/ai/ai_agent.hpp"
#include "tests/game/battle_scene_fixture.hpp"

namespace {

// Plays a real battle up to its first skeleton, strikes it through DamageSkeleton, and checks what
// the feedback layer draws on the canvas for the blow. The constructor builds the scene with
// combat and feel registered, but the layer pointer stays null until toFirstWave has run, so each
// test calls that first. Pops are then counted through popsShown, markers are looked up by object
// name, and damage numbers are gathered as the Text components under the layer.
class HitFeedbackTest : public testing_support::BattleSceneTest {
protected:
    HitFeedbackTest() {
        game::combat::registerCombat(world);
        game::registerFeel();
        buildAndSettle();
    }
    game::SkeletonManager* firstSkeleton() {
        std::vector<game::SkeletonManager*> all;
        battle().SpawnParent->getComponentsInChildren(all);
        return all.empty() ? nullptr : all.front();
    }
    void toFirstWave() {
        press("PlayButton");
        // Polls one frame at a time for at most 900 frames, stopping at the frame that brings a
        // skeleton, so the wait follows the spawner rather than a fixed delay.
        for (int i = 0; i < 60 * 15 && !firstSkeleton(); ++i) frames(1);
        ASSERT_NE(firstSkeleton(), nullptr);
        seconds(3);  // walked into the open, in front of the camera
        layer = find("HitFeedback")->getComponent<game::art::HitFeedbackLayer>();
    }
    std::vector<engine::Text*> numbers() {
        std::vector<engine::Text*> out;
        layer->gameObject().getComponentsInChildren(out);
        return out;
    }
    game::art::HitFeedbackLayer* layer = nullptr;
};

TEST_F(HitFeedbackTest, AHitShowsAMarkerAndItsDamageForUnderASecond) {
    toFirstWave();
    firstSkeleton()->DamageSkeleton(7);
    frames(1);
    EXPECT_EQ(layer->popsShown(), 1);
    ASSERT_EQ(numbers().size(), 1u);
    EXPECT_EQ(numbers()[0]->text, "7");
    EXPECT_NE(find("HitMarker"), nullptr);
    seconds(1);
    EXPECT_EQ(layer->popsShown(), 0);
    EXPECT_EQ(find("HitMarker"), nullptr);
    EXPECT_TRUE(numbers().empty());
}

// Every frame places both on the canvas: the marker snaps in large and settles to its size, the
// number beside it rises.
TEST_F(HitFeedbackTest, TheMarkerSettlesAndTheNumberRisesFrameByFrame) {
    toFirstWave();
    firstSkeleton()->DamageSkeleton(7);
    frames(1);
    auto* marker = find("HitMarker")->getComponent<engine::RectTransform>();
    auto* number = numbers().at(0)->gameObject().getComponent<engine::RectTransform>();
    const float sizeFirst = marker->sizeDelta.x;
    // Measured relative to the marker, so a shift that both share, such as the struck skeleton
    // moving on screen, cannot pass for the number rising.
    const float numberFirst = number->anchoredPosition.y - marker->anchoredPosition.y;
    seconds(0.3f);
    EXPECT_LT(marker->sizeDelta.x, sizeFirst);
    EXPECT_FLOAT_EQ(marker->sizeDelta.x, layer->markerSize);
    EXPECT_GT(number->anchoredPosition.y - marker->anchoredPosition.y, numberFirst + 1);
}

TEST_F(HitFeedbackTest, TheKillingBlowIsMarkedApart) {
    toFirstWave();
    // Holds one skeleton for both blows, since the second blow's damage is computed from this
    // one's remaining health.
    game::SkeletonManager* s = firstSkeleton();
    s->DamageSkeleton(1);
    const engine::Color hit = find("HitMarker")->getComponent<engine::Image>()->color;
    // Lets the first marker expire; otherwise the lookup by name below could return the ordinary
    // hit's marker instead of the kill's.
    seconds(1);
    // The damage equals the health left after the first blow, so this one kills exactly.
    s->DamageSkeleton(s->gameObject().getComponent<ai::AIAgent>()->CurrentHealth);
    const engine::Color kill = find("HitMarker")->getComponent<engine::Image>()->color;
    EXPECT_GT(hit.g, kill.g + 0.3f) << "the kill's marker looks like any hit's";
}

TEST_F(HitFeedbackTest, ManyHitsAtOnceKeepToTheCap) {
    toFirstWave();
    // All hundred blows land with no frame between them, so no pop can expire and the cap alone
    // limits the count. Zero damage still earns a marker but no number.
    for (int i = 0; i < 100; ++i) firstSkeleton()->DamageSkeleton(0);
    EXPECT_EQ(layer->popsShown(), static_cast<int>(layer->most));
    EXPECT_TRUE(numbers().empty()) << "no number for a blow that did no damage";
}

}  // namespace
