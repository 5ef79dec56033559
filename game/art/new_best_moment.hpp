// The score panel's moment for a new best: when the run just lost beat the best time stored when
// the battle began, a gold "NEW BEST!" pops up over the panel and pulses for a while.
#pragma once

#include <optional>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {
class GameObject;
}  // namespace engine

namespace game::art {

// On the object the panels open under.
class NewBestMoment : public engine::Component {
    BS_COMPONENT(NewBestMoment)
public:
    float fontSize = 60;       // canvas units
    float pulseSeconds = 1.6f;

    void update() override;
    void reflect(engine::Reflector& r) override;
    bool showing() const { return static_cast<bool>(label_); }

private:
    void celebrate(engine::GameObject& panel);
    // Places the label for the screen's orientation; answers the share of its full size that fits.
    float place(engine::Text& label);
    bool inBattle_ = false;
    std::optional<float> bestBefore_;  // seconds; none when no best was stored
    engine::Handle<engine::GameObject> panel_;  // the score panel last seen
    engine::Handle<engine::Text> label_;
    float age_ = 0;
};

}  // namespace game::art
