// The list of shown markers and their screen placement.
#include "packages/hud/hud_marker.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/math/mathf.hpp"
#include "engine/render/render_components.hpp"

namespace hud {

namespace {
// Never destroyed: a world torn down during the program's exit still unlists its markers here.
std::vector<HudMarker*>& registry() {
    static auto* markers = new std::vector<HudMarker*>;
    return *markers;
}
void unlist(HudMarker* m) { std::erase(registry(), m); }
}  // namespace

const std::vector<HudMarker*>& HudMarker::shown() { return registry(); }

// A world torn down skips the hooks; the list must still never hold a dead marker.
HudMarker::~HudMarker() { unlist(this); }

void HudMarker::onEnable() {
    if (std::find(registry().begin(), registry().end(), this) == registry().end()) registry().push_back(this);
}
void HudMarker::onDisable() { unlist(this); }
void HudMarker::onDestroy() { unlist(this); }

engine::Vec3 HudMarker::worldPoint() const { return transform().position() + engine::Vec3{0, heightOffset, 0}; }

HudMarker::Placement HudMarker::place(const engine::Camera& camera, float width, float height) const {
    engine::Vec3 s = camera.worldToScreenPoint(worldPoint());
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

void HudMarker::reflect(engine::Reflector& r) {
    r.field("color", color);
    r.field("heightOffset", heightOffset);
}

}  // namespace hud
