// Draws the enemies' HUD markers on a canvas: a chevron over each enemy in view, and an arrow at the
// screen's edge pointing the way to each one out of view.
#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game::art {

class HudMarkerLayer : public engine::Component {
    BS_COMPONENT(HudMarkerLayer)
public:
    float markerSize = 30;  // canvas units, the chevron over an enemy in view
    float arrowSize = 44;   // canvas units, the edge arrow
    float markerAlpha = 0.8f;

    void lateUpdate() override;
    void reflect(engine::Reflector& r) override;
    int shownCount() const { return shown_; }

private:
    engine::Image& slot(size_t i);
    std::vector<engine::Handle<engine::Image>> pool_;
    int shown_ = 0;
};

// Adds the marker layer as a stretched child "HudMarkers" of a canvas object (put it under the battle
// canvas, so it shows in battle only).
HudMarkerLayer& buildHudMarkerLayer(engine::GameObject& canvas);

// Which of the eight edge arrows ("hud_arrow_0".."hud_arrow_7") points along a screen direction.
int arrowIndex(float dx, float dy);

}  // namespace game::art
