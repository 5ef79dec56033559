// The interface look applied to the scene builders' widgets.
#include <gtest/gtest.h>

#include "engine/ui/widgets.hpp"
#include "game/art/sprite_names.hpp"
#include "game/art/ui_style.hpp"
#include "game/scenes/ui_builders.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

// Builds each widget with the scene builders under a bare Canvas object, passes it to one styling
// call and reads the result back from its Image and Text components. No test advances a frame, so
// the checks see the state the call itself leaves. Parts are reached by the child names "Text" and
// "Fill", which the builders have to keep.
class UiStyleTest : public testing_support::WorldTest {
protected:
    UiStyleTest() { canvas = world.createObject("Canvas"); }
    engine::GameObject* canvas;
};

TEST_F(UiStyleTest, ButtonsTakeTheirPlateAndABoldLightLabel) {
    // Red goes in here and white is expected below, so a styling call that left the builder's tint
    // alone would fail.
    engine::Button& b = game::ui::button(canvas->transform(), "PlayButton", {}, "PLAY", {1, 0, 0, 1});
    game::art::styleButton(b, game::art::ButtonLook::Primary);
    auto* img = b.gameObject().getComponent<engine::Image>();
    EXPECT_EQ(img->sprite, game::art::sprite::kButton);
    EXPECT_EQ(img->type, engine::Image::Type::Sliced);
    EXPECT_EQ(img->color, (engine::Color{1, 1, 1, 1}));  // the plate shows its own colours
    auto* label = b.transform().find("Text")->gameObject().getComponent<engine::Text>();
    EXPECT_TRUE(label->bold);
}

TEST_F(UiStyleTest, AnIconComesLastAndLeavesTheOtherChildrenInPlace) {
    engine::Button& b = game::ui::button(canvas->transform(), "SkillButton", {}, "SKILL", {1, 1, 1, 1});
    // With the label at index 0 and this child at 1, the icon must land at 2.
    engine::GameObject* next = world.createObject("NextSkill", &b.transform());  // the child at index 1
    engine::Image& icon = game::art::addIcon(b.gameObject(), game::art::sprite::kSkillStorm);
    EXPECT_EQ(b.transform().child(1), &next->transform());
    EXPECT_EQ(b.transform().child(2), &icon.transform());
    EXPECT_FALSE(icon.raycastTarget);
    EXPECT_TRUE(icon.preserveAspect);
}

TEST_F(UiStyleTest, BarsGetTheirBackAndFill) {
    engine::Slider& s = game::ui::bar(canvas->transform(), "HealthBar", {}, {0, 0, 0, 1}, {1, 0, 0, 1});
    game::art::styleBar(s);
    EXPECT_EQ(s.gameObject().getComponent<engine::Image>()->sprite, game::art::sprite::kBarBack);
    auto* fill = s.transform().find("Fill")->gameObject().getComponent<engine::Image>();
    EXPECT_EQ(fill->sprite, game::art::sprite::kBarFill);
    EXPECT_EQ(fill->type, engine::Image::Type::Filled);  // still shows the value
}

}  // namespace
