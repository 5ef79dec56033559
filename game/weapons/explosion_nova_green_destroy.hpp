// A self-removing effect: its object goes destroyTime seconds after its first frame.
#pragma once

#include "engine/core/component.hpp"

namespace game {

class ExplosionNovaGreenDestroy : public engine::Component {
    BS_COMPONENT(ExplosionNovaGreenDestroy)
public:
    float destroyTime = 0.5f;  // seconds of game time

    void start() override;
    void reflect(engine::Reflector& r) override { r.field("destroyTime", destroyTime); }

private:
    engine::Routine destroyAfterDelay();
};

}  // namespace game
