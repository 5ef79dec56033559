// An interface element with one place on a tall screen and another on a wide one, for layouts that
// differ between portrait and landscape; it follows the screen as the device turns.
#pragma once

#include "engine/core/component.hpp"
#include "game/scenes/ui_builders.hpp"

namespace game::ui {

class OrientationPlace : public engine::Component {
    BS_COMPONENT(OrientationPlace)
public:
    Place portrait;
    Place landscape;

    void awake() override;
    // After the frame's game code, so a turn of the screen shows in the same frame.
    void lateUpdate() override;
    void reflect(engine::Reflector& r) override;
    // Puts the element at the place the screen asks for now.
    void applyNow();
    bool showsLandscape() const { return wide_; }

private:
    void apply(bool wide);
    bool wide_ = false;
    bool applied_ = false;
};

// Gives `element` its two places and puts it at the one the screen asks for now.
OrientationPlace& placeByOrientation(engine::GameObject& element, const Place& portrait, const Place& landscape);

}  // namespace game::ui
