// The size of the battle's buttons, chosen on the settings panel's slider.
#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class GameObject;
}

namespace game {

// The slider's value before the player ever moved it: the buttons at their laid-out size.
inline constexpr float kDefaultButtonSize = 0.5f;

// Scale of the buttons for a slider value in [0, 1]: 0.8 at 0, 1 in the middle, 1.2 at 1 (values outside
// are clamped). The range keeps the bottom row's buttons from touching each other.
float buttonScaleFor(float sliderValue);

// The stored slider value ("SettingTEMPORARYButtonSize"), or the default while none is stored.
float storedButtonSize();

// On the battle canvas: scales its buttons (and their plates) by the chosen size. The change is added
// to their local scale rather than set, so a running button punch, which also adds and subtracts, still
// ends where it started.
class BattleButtonSize : public engine::Component {
    BS_COMPONENT(BattleButtonSize)
public:
    std::vector<engine::Handle<engine::GameObject>> buttons;

    // Brings every button to buttonScaleFor(sliderValue).
    void apply(float sliderValue);
    float appliedScale() const { return applied_; }

    void start() override;
    void reflect(engine::Reflector& r) override;

private:
    float applied_ = 1;
};

}  // namespace game
