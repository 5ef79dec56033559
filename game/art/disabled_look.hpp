// Greys a button out while it cannot be pressed (the pot button without pots), so its state reads at
// a glance; the colours come back when it can be pressed again.
#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/math/vec.hpp"

namespace engine {
class Graphic;
}

namespace game::art {

class DisabledLook : public engine::Component {
    BS_COMPONENT(DisabledLook)
public:
    float brightness = 0.45f;  // colour factor of the greyed-out look
    float opacity = 0.8f;      // alpha factor of the greyed-out look

    // Checks after the frame's game code has set the button's interactable flag.
    void lateUpdate() override;
    void reflect(engine::Reflector& r) override;
    bool greyed() const { return greyed_; }

private:
    struct Tinted {
        engine::Handle<engine::Graphic> graphic;
        engine::Color original;
    };
    void apply(bool grey);
    std::vector<Tinted> tinted_;
    bool greyed_ = false;
};

}  // namespace game::art
