// The player's health bar: binds itself to the "HealthBar" slider and shows the health on it.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class Slider;
}

namespace game {

class PlayerHealth;

class UpdatePlayerHealthUI : public engine::Component {
    BS_COMPONENT(UpdatePlayerHealthUI)
public:
    // Shows CurrentHealth on the bar; does nothing before the bar is bound.
    void UpdateHealthUI();

    bool bound() const { return isActive; }
    engine::Slider* slider() const;

    void awake() override;
    void update() override;
    void reflect(engine::Reflector& r) override;

private:
    engine::Handle<PlayerHealth> PlayerHealthComponent;
    engine::Handle<engine::Slider> PlayerHealthSlider;
    bool isActive = false;  // the bar binds only once
};

}  // namespace game
