// A button greyed out while it cannot be pressed, with its own colours back once it can.
#include <gtest/gtest.h>

#include "engine/ui/widgets.hpp"
#include "game/art/disabled_look.hpp"
#include "game/scenes/ui_builders.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

// Checks that DisabledLook dims a button's plate, icon and label while the button is not
// interactable and gives their colours back afterwards. The fixture builds the button with an icon
// child, adds the component and runs one frame. Each test flips interactable and steps a frame
// before looking, since the look follows on a world tick and not at the assignment.
class DisabledLookTest : public testing_support::WorldTest {
protected:
    DisabledLookTest() {
        engine::GameObject* canvas = world.createObject("Canvas");
        button = &game::ui::button(canvas->transform(), "PotButton", {}, "0", kPlate);
        icon = &game::ui::image(button->transform(), "Icon", {}, kIcon);
        look = button->gameObject().addComponent<game::art::DisabledLook>();
        frames(1);
    }
    engine::Color plate() const { return button->gameObject().getComponent<engine::Image>()->color; }

    static constexpr engine::Color kPlate{0.8f, 0.6f, 0.4f, 1};
    // Starting half transparent lets the test tell an alpha multiplied by opacity from one
    // replaced by it.
    static constexpr engine::Color kIcon{1, 1, 1, 0.5f};
    engine::Button* button;
    engine::Image* icon;
    game::art::DisabledLook* look;
};

TEST_F(DisabledLookTest, GreysEveryPartWhileNotInteractableAndRestoresThem) {
    EXPECT_EQ(plate(), kPlate);
    button->interactable = false;
    frames(1);
    EXPECT_TRUE(look->greyed());
    EXPECT_NEAR(plate().r, kPlate.r * look->brightness, 1e-6f);
    EXPECT_NEAR(icon->color.a, kIcon.a * look->opacity, 1e-6f);
    auto* label = button->transform().find("Text")->gameObject().getComponent<engine::Text>();
    EXPECT_LT(label->color.r, 1);
    frames(3);  // staying greyed does not darken further
    // Four greyed frames have run by now; scaling the current colour on each would have left
    // brightness to the fourth power.
    EXPECT_NEAR(plate().r, kPlate.r * look->brightness, 1e-6f);
    button->interactable = true;
    frames(1);
    EXPECT_FALSE(look->greyed());
    // The comparison is exact, so the colours must come back from stored values; dividing the
    // dimmed ones could leave rounding errors.
    EXPECT_EQ(plate(), kPlate);
    EXPECT_EQ(icon->color, kIcon);
    EXPECT_EQ(label->color, (engine::Color{1, 1, 1, 1}));
}

TEST_F(DisabledLookTest, AColourSetWhilePressableIsTheOneThatComesBack) {
    const engine::Color gold{0.9f, 0.7f, 0.2f, 1};
    // Gold is set after the fixture's first frame, so colours remembered only at start-up would
    // bring back kIcon instead.
    icon->color = gold;
    button->interactable = false;
    frames(1);
    button->interactable = true;
    frames(1);
    EXPECT_EQ(icon->color, gold);
}

}  // namespace
