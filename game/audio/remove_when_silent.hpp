// Removes its object once the object's audio source has stopped playing, so the effect copies of a
// long battle do not pile up.
#pragma once

#include "engine/core/component.hpp"

namespace game {

class RemoveWhenSilent : public engine::Component {
    BS_COMPONENT(RemoveWhenSilent)
public:
    void update() override;
};

}  // namespace game
