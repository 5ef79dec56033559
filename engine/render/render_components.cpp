// Camera projection and picking, and the reflected fields of render components.
#include "engine/render/render_components.hpp"

#include <cmath>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/math/portable_math.hpp"

namespace engine {

namespace {
// Every camera in every world, in creation order; a handful at most.
std::vector<Camera*>& cameras() {
    // Created on first use, so a camera constructed during static initialization still finds the
    // list ready.
    static std::vector<Camera*> all;
    return all;
}
void unlistCamera(Camera* c) { std::erase(cameras(), c); }
bool before(const Camera* a, const Camera* b) {
    return a->gameObject().creationRank() < b->gameObject().creationRank();
}
}  // namespace

Camera::Camera() { cameras().push_back(this); }
// Cameras are unlisted both here and in onDestroy, so main() cannot return one that is destroyed
// but not yet freed. Erasing a pointer already gone does nothing.
Camera::~Camera() { unlistCamera(this); }
void Camera::onDestroy() { unlistCamera(this); }

Camera* Camera::main() {
    World& w = World::current();
    Camera* tagged = nullptr;
    Camera* any = nullptr;
    for (Camera* c : cameras()) {
        // The list spans all worlds, so those of other worlds are passed over.
        if (&c->world() != &w) continue;
        GameObject& o = c->gameObject();
        if (o.destroyRequested() || !o.activeInHierarchy()) continue;
        if (o.tag == "MainCamera" && c->isActiveAndEnabled() && (!tagged || before(c, tagged))) tagged = c;
        // The fallback asks for an active object but not an enabled camera. Ties go to the lower
        // creation rank, whatever the list order.
        if (!any || before(c, any)) any = c;
    }
    return tagged ? tagged : any;
}

float Camera::aspect() const {
    auto& in = world().input();
    return in.screenHeight() > 0 ? static_cast<float>(in.screenWidth()) / static_cast<float>(in.screenHeight()) : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    Transform& t = transform();
    // Multiplying the kick on the right turns the view about the camera's own axes. Unit scale
    // keeps a scaled parent from distorting the view.
    return Mat4::trs(t.position(), t.rotation() * viewKick, Vec3::one()).inverse();
}

Mat4 Camera::projectionMatrix() const { return Mat4::perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane); }

Ray Camera::screenPointToRay(Vec2 s) const {
    auto& in = world().input();
    float w = static_cast<float>(std::max(in.screenWidth(), 1)), h = static_cast<float>(std::max(in.screenHeight(), 1));
    // Half the field of view in radians: 60 degrees gives tan(30°), about 0.577.
    float tanHalf = pmath::tan(fieldOfView * 3.14159265f / 360.0f);
    Vec3 camDir{(2 * s.x / w - 1) * tanHalf * aspect(), (2 * s.y / h - 1) * tanHalf, 1};
    Quat r = transform().rotation();
    Ray ray;
    // camDir still has z = 1 here, so scaling by nearClipPlane lands exactly on the near plane;
    // normalizing first would put the origin short of it away from the screen's centre.
    ray.origin = transform().position() + r * (camDir * nearClipPlane);
    ray.direction = (r * camDir).normalized();
    return ray;
}

Vec3 Camera::worldToScreenPoint(Vec3 p) const { return ScreenProjection::of(*this).project(p); }

// Takes a snapshot: once the camera moves, its field of view changes or the screen is resized, a
// new one is needed. It reads the transform without viewKick, matching screenPointToRay.
Camera::ScreenProjection Camera::ScreenProjection::of(const Camera& camera) {
    ScreenProjection v;
    const auto& in = camera.world().input();
    v.width = static_cast<float>(in.screenWidth());
    v.height = static_cast<float>(in.screenHeight());
    v.eye = camera.transform().position();
    v.toView = camera.transform().rotation().inverse();
    v.tanHalf = pmath::tan(camera.fieldOfView * 3.14159265f / 360.0f);
    v.aspect = camera.aspect();
    return v;
}

void Camera::reflect(Reflector& r) {
    r.field("fieldOfView", fieldOfView);
    r.field("nearClipPlane", nearClipPlane);
    r.field("farClipPlane", farClipPlane);
}

void MeshRenderer::reflect(Reflector& r) { r.field("color", material.color); }

void Light::reflect(Reflector& r) {
    r.field("intensity", intensity);
    r.field("shadows", shadows);
}

}  // namespace engine
