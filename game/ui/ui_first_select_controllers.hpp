// The first start's controller choice: swipe-and-tap or joystick, saved as "SettingController".
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class Text;
}

namespace game {

class UIFirstSelectControllers : public engine::Component {
    BS_COMPONENT(UIFirstSelectControllers)
public:
    engine::Handle<engine::Text> HeaderText;
    engine::Handle<engine::Text> ChooseYourControllerText;
    engine::Handle<engine::Text> SwipeText;
    engine::Handle<engine::Text> JoystickText;

    void SetCloseButton();
    // Saves the choice (0 swipe, 1 joystick), applies it and closes the panel.
    void SetController(int _index);

    // The panel opens before the first fill of the texts, so it copies them every frame.
    void update() override;
    void reflect(engine::Reflector& r) override;
};

}  // namespace game
