// Scene components the renderer reads: cameras, mesh renderers and lights.
#pragma once

#include <cmath>

#include "engine/core/component.hpp"
#include "engine/math/mat4.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit
};

class Camera : public Component {
    BS_COMPONENT(Camera)
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.45f, 0.55f, 0.7f, 1};
    int depth = 0;  // higher draws later
    // A turn added to the drawn view only (a recoil's kick): the transform, rays from the screen and
    // screen points keep to the transform.
    Quat viewKick = Quat::identity();

    // The first enabled camera tagged "MainCamera", else the first camera on an active object.
    // Cameras list themselves when created, so this looks at cameras only, never the scene.
    static Camera* main();

    Camera();
    ~Camera() override;
    void onDestroy() override;

    float aspect() const;
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    // Ray through a screen pixel (origin bottom-left); it starts on the near plane.
    Ray screenPointToRay(Vec2 screen) const;
    // Screen pixels, z = distance in front of the camera (negative behind).
    Vec3 worldToScreenPoint(Vec3 world) const;
    // That projection read once: projecting many points through it walks the camera's parent chain
    // once instead of once a point, with exactly worldToScreenPoint's figures.
    struct ScreenProjection {
        Vec3 eye;      // the camera's world position
        Quat toView;   // world to camera axes
        float tanHalf = 1;  // of the vertical field of view
        float aspect = 1;
        float width = 0, height = 0;  // pixels of the screen the camera's world renders to
        static ScreenProjection of(const Camera& camera);
        // x, y: pixels, origin bottom-left; z: metres in front of the camera. Inline: a HUD places
        // thousands of points through it a frame, and keeps its figures in registers.
        Vec3 project(Vec3 world) const {
            const Vec3 c = toView * (world - eye);
            if (std::fabs(c.z) < 1e-6f) return {width / 2, height / 2, c.z};
            const float nx = c.x / (c.z * tanHalf * aspect);
            const float ny = c.y / (c.z * tanHalf);
            return {(nx + 1) / 2 * width, (ny + 1) / 2 * height, c.z};
        }
    };
    void reflect(Reflector& r) override;
};

class MeshRenderer : public Component {
    BS_COMPONENT(MeshRenderer)
public:
    MeshRef mesh;
    Material material;
    bool castShadows = true;
    void reflect(Reflector& r) override;
};

class Light : public Component {
    BS_COMPONENT(Light)
public:
    enum class Type { Directional, Point };
    Type type = Type::Directional;
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    float range = 10;  // point lights, metres
    bool shadows = true;
    void reflect(Reflector& r) override;
};

}  // namespace engine
