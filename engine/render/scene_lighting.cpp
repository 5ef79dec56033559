// Reflected fields of the scene lighting.
#include "engine/render/scene_lighting.hpp"

namespace engine {

void SceneLighting::reflect(Reflector& r) {
    r.field("ambientSky", ambientSky);
    r.field("ambientGround", ambientGround);
    r.field("fog", fog);
    r.field("fogColor", fogColor);
    r.field("fogStart", fogStart);
    r.field("fogEnd", fogEnd);
}

}  // namespace engine
