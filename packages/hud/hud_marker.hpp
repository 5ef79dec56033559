// The on-screen marker of a scene object (an enemy's pointer at the screen edge when it is off view).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/quat.hpp"
#include "engine/math/vec.hpp"
#include "engine/render/render_components.hpp"


namespace hud {

// While enabled on an active object, the marker is listed for the HUD to draw. Disabling the
// component removes it from the screen at once.
class HudMarker : public engine::Component {
    BS_COMPONENT(HudMarker)
public:
    // The two a placement reads first, right after the component's own fields: a HUD placing
    // thousands of markers a frame then finds most of what it reads of each on one memory line.
    float heightOffset = 2;     // metres above the object's origin where the marker points
    float edgeMargin = 24;      // pixels kept free at the screen edge for clamped markers
    engine::Color color{1, 0.25f, 0.2f, 1};

    struct Placement {
        engine::Vec2 screen;   // pixels, origin bottom-left
        bool onScreen = false;  // false: clamped to the screen edge, pointing the way to go
        float distance = 0;    // metres in front of the camera (negative behind)
    };
    // The camera's projection to screen pixels, read once: placing thousands of markers through
    // it walks the camera's parent chain once a frame instead of twice a marker.
    using ScreenView = engine::Camera::ScreenProjection;
    // Where the marker goes on a screen of width x height pixels seen through camera.
    Placement place(const engine::Camera& camera, float width, float height) const;
    Placement place(const ScreenView& view, float width, float height) const;
    // The same, its object's transform given (shownTransforms()[i] for shown()[i]): a crowd's markers
    // are placed without a call to find each one's transform.
    Placement place(const ScreenView& view, const engine::Transform& own, float width, float height) const {
        const engine::Vec3 s = view.project(own.position() + engine::Vec3{0, heightOffset, 0});
        Placement p;
        p.distance = s.z;
        engine::Vec2 pos{s.x, s.y};
        if (s.z < 0) pos = {width - s.x, height - s.y};  // behind: mirror, so the edge marker points the right way
        p.onScreen = s.z > 0 && pos.x >= 0 && pos.x <= width && pos.y >= 0 && pos.y <= height;
        if (!p.onScreen) {
            pos.x = engine::mathf::clamp(pos.x, edgeMargin, width - edgeMargin);
            pos.y = engine::mathf::clamp(pos.y, edgeMargin, height - edgeMargin);
        }
        p.screen = pos;
        return p;
    }
    engine::Vec3 worldPoint() const;

    // The markers shown now, in every world, in the order they were enabled. Enabling and
    // disabling are O(1); the gaps disabling leaves close here, once per call that finds any.
    static const std::vector<HudMarker*>& shown();
    // The world of each marker in shown(), index for index (valid until the next call to shown()):
    // a layer picks its own world's markers without reading each marker's object.
    static const std::vector<const engine::World*>& shownWorlds();
    // The transform of each marker's object in shown(), index for index (valid as shownWorlds()):
    // a layer asks for a marker's placement ahead without reading the marker first.
    static const std::vector<const engine::Transform*>& shownTransforms();

    ~HudMarker() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void reflect(engine::Reflector& r) override;

private:
    friend struct MarkerRegistry;
    uint64_t listed_ = kUnlisted;  // the registry's ticket for this listing
    static constexpr uint64_t kUnlisted = ~uint64_t{0};
};

}  // namespace hud
