// Surface look of a mesh: colour, glow and transparency.
#pragma once

#include "engine/math/vec.hpp"

namespace engine {

struct Material {
    Color color{1, 1, 1, 1};
    Color emissive{0, 0, 0, 1};  // added light, unaffected by shading
    bool transparent = false;    // blended by colour alpha, drawn after opaque surfaces
    bool unlit = false;
    bool operator==(const Material&) const = default;
};

}  // namespace engine
