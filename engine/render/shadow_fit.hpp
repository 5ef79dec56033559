// Where the sun's shadow map looks: an orthographic view around the part of the camera's view that
// receives shadows, snapped to whole texels so shadow edges stay still while the camera moves.
#pragma once

#include "engine/math/mat4.hpp"
#include "engine/math/quat.hpp"

namespace engine {

struct CameraFrustum {
    Vec3 position;
    Quat rotation;
    float fieldOfView = 60;  // vertical, degrees
    float aspect = 1;        // width / height
};

struct ShadowFit {
    Mat4 lightViewProj;    // world to the map's clip space
    float texelSize = 0;   // metres a map texel covers
};

// The eight corners of the camera's view between nearDist and farDist metres.
void frustumCorners(const CameraFrustum& camera, float nearDist, float farDist, Vec3 out[8]);

// sunForward: the direction the light travels (unit). casterReach: metres beyond the view, toward the
// sun, that may still cast shadows into it.
ShadowFit fitShadow(const CameraFrustum& camera, float nearDist, float farDist, Vec3 sunForward, int mapSize,
                    float casterReach);

}  // namespace engine
