// Draws the enemies' HUD markers on a canvas, in each marker's colour (its kind's): an arrow at the
// screen's edge pointing the way to an enemy out of view, and a chevron over an enemy in view that
// threatens the player (attacking, or near). An enemy without an agent is always marked. Markers
// closer together than a chevron's width show as one, the nearest enemy's: never a column of them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "packages/ai/ai_agent.hpp"
#include "packages/hud/hud_marker.hpp"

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
    float threatDistance = 16;  // metres from the camera inside which an enemy in view is marked
    float spacing = 0.9f;       // markers nearer than this many marker sizes merge

    void lateUpdate() override;
    void reflect(engine::Reflector& r) override;
    int shownCount() const { return shown_; }

private:
    engine::Image& slot(size_t i);
    // `at`: the marker's index in hud::HudMarker::shown() this frame.
    bool threatens(const hud::HudMarker& m, float distance, size_t at);
    std::vector<engine::Handle<engine::Image>> pool_;
    // The agent of each marker's object (an empty handle: none), by index in the shown list: the list
    // only shifts when markers go, so most frames find every marker's agent here without a component
    // search. An entry counts only while its marker id matches (a marker stays on its object; a new
    // marker at an old index, or at a freed address, looks it up again).
    struct KnownAgent {
        uint64_t marker = 0;
        engine::Handle<ai::AIAgent> agent;
        // Where the agent keeps its state, for asking for it ahead without looking the agent up
        // (only ever prefetched, never read through: the handle says whether the agent is there).
        const void* stateAt = nullptr;
    };
    std::vector<KnownAgent> agentAt_;
    size_t searchFrom_ = 0;  // this frame's entries below this were taken or overwritten
    // This frame's markers to draw and the screen points taken so far, kept between frames so
    // their room is not asked for again every frame.
    struct Candidate {
        const hud::HudMarker* marker;
        hud::HudMarker::Placement place;
        uint32_t order;  // in the shown list: ties in distance keep it
    };
    std::vector<Candidate> candidates_;
    std::vector<engine::Vec2> placed_;
    int shown_ = 0;
};

// Adds the marker layer as a stretched child "HudMarkers" of a canvas object (put it under the battle
// canvas, so it shows in battle only).
HudMarkerLayer& buildHudMarkerLayer(engine::GameObject& canvas);

// Which of the eight edge arrows ("hud_arrow_0".."hud_arrow_7") points along a screen direction.
int arrowIndex(float dx, float dy);

}  // namespace game::art
