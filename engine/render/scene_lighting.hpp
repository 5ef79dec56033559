// The scene's ambient light and fog; the renderer uses the first active one (defaults without one).
#pragma once

#include "engine/core/component.hpp"
#include "engine/math/vec.hpp"

namespace engine {

class SceneLighting : public Component {
    BS_COMPONENT(SceneLighting)
public:
    // Hemisphere ambient: surfaces facing up take the sky colour, facing down the ground colour.
    Color ambientSky{0.50f, 0.55f, 0.65f, 1};
    Color ambientGround{0.25f, 0.22f, 0.20f, 1};
    bool fog = true;
    Color fogColor{0.62f, 0.66f, 0.72f, 1};  // also the sky's colour at the horizon
    float fogStart = 40;   // metres from the camera where fog begins
    float fogEnd = 220;    // metres where it hides everything
    Color skyTop{0.32f, 0.42f, 0.60f, 1};  // colour straight up

    void reflect(Reflector& r) override;
};

}  // namespace engine
