// Layout and bindings of the controller-choice panel.
#include "game/scenes/controller_panel.hpp"

#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/sprite_names.hpp"
#include "game/scenes/orientation_place.hpp"
#include "game/scenes/panel_parts.hpp"
#include "game/ui/ui_first_select_controllers.hpp"

namespace game::panels {

namespace {
using engine::Vec2;
constexpr engine::Color kPrompt{0.98f, 0.95f, 0.88f, 1};
// Canvas units. Tall screens: between the title and the king's head. Wide ones: beside the king.
constexpr Vec2 kPortraitSize{900, 520};
constexpr Vec2 kLandscapeSize{900, 500};
constexpr Vec2 kChoiceSize{400, 150};
}  // namespace

// Returns a template whose build function captures nothing, so each build creates its own
// component, widgets and listeners from the root it is given.
engine::TemplateRef makeControllerPanel() {
    auto t = std::make_shared<engine::Template>();
    t->name = "ChooseControllerPanel";
    t->build = [](engine::GameObject& root) {
        // Comes first because the Backdrop child switched off below has to exist by then.
        panelWindow(root, kPortraitSize, false);
        // The card takes only its own touches: the menu stays usable around it.
        root.transform().find("Backdrop")->gameObject().setActive(false);
        ui::placeByOrientation(root, {{0.5f, 0.5f}, {0, 300}, kPortraitSize}, {{0.5f, 0.5f}, {560, -20}, kLandscapeSize});
        engine::Transform& p = root.transform();
        auto* c = root.addComponent<UIFirstSelectControllers>();
        // The click listeners outlive this function's locals, so they copy the handle and test it
        // before each call; a click after the component is gone does nothing.
        engine::Handle<UIFirstSelectControllers> h = c;

        c->HeaderText = &label(p, "HeaderText", {{0.5f, 1}, {0, -34}, {640, 96}, {0.5f, 1}}, 68);
        c->ChooseYourControllerText = &ui::text(p, "ChooseYourControllerText", {{0.5f, 1}, {0, -140}, {800, 110}, {0.5f, 1}},
                                                "", 50, kPrompt);
        // Both orientations use these places. With 400-wide buttons centred at -215 and 215, the
        // gap between them is 30 and each outer edge lies 415 from the middle, 35 inside the
        // 900-wide card. They hang from the bottom edge and the texts from the top, so the 20
        // units less height in landscape only narrow the space between.
        const ui::Place swipePortrait{{0.5f, 0}, {-215, 50}, kChoiceSize, {0.5f, 0}};
        const ui::Place joystickPortrait{{0.5f, 0}, {215, 50}, kChoiceSize, {0.5f, 0}};
        engine::Button& swipe = captionButton(p, "SwipeButton", swipePortrait, art::ButtonLook::Primary);
        engine::Button& joystick = captionButton(p, "JoystickButton", joystickPortrait, art::ButtonLook::Primary);
        c->SwipeText = &captionOf(swipe);
        c->JoystickText = &captionOf(joystick);
        // The argument tells the component which control was picked: 0 for swipe, 1 for joystick.
        swipe.onClick.addListener([h] {
            if (h) h->SetController(0);
        });
        joystick.onClick.addListener([h] {
            if (h) h->SetController(1);
        });
        engine::Button& close = iconButton(p, "CloseButton", {{1, 1}, {-20, -20}, {100, 100}, {1, 1}},
                                           art::ButtonLook::Round, art::sprite::kIconClose, 0.26f);
        close.onClick.addListener([h] {
            if (h) h->SetCloseButton();
        });
    };
    return t;
}

}  // namespace game::panels
