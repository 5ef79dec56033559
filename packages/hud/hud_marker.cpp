// The list of shown markers and their screen placement.
#include "packages/hud/hud_marker.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/core/game_object.hpp"
#include "engine/math/mathf.hpp"
#include "engine/render/render_components.hpp"

namespace hud {

// Markers in the order they were enabled, with a gap (null) where one was disabled since, and
// beside them their worlds and their objects' transforms (neither changes while a marker lives).
// Each listing draws a ticket from a counter that only grows, so the tickets stand in ascending
// order beside the list and a marker is found by its ticket: closing the gaps moves entries but
// changes no ticket, and so never writes to the thousands of markers a horde scatters in memory.
struct MarkerRegistry {
    std::vector<HudMarker*> list;
    std::vector<const engine::World*> worlds;
    std::vector<const engine::Transform*> transforms;
    std::vector<uint64_t> tickets;  // gaps keep theirs until closed: the order stays ascending
    uint64_t nextTicket = 0;
    size_t gaps = 0;

    // Never destroyed: a world torn down during the program's exit still unlists its markers here.
    static MarkerRegistry& get() {
        static auto* r = new MarkerRegistry;
        return *r;
    }
    void add(HudMarker& m) {
        if (m.listed_ != HudMarker::kUnlisted) return;
        m.listed_ = nextTicket++;
        list.push_back(&m);
        worlds.push_back(&m.world());
        transforms.push_back(&m.transform());
        tickets.push_back(m.listed_);
    }
    void remove(HudMarker& m) {
        if (m.listed_ == HudMarker::kUnlisted) return;
        const auto at = std::lower_bound(tickets.begin(), tickets.end(), m.listed_);
        list[static_cast<size_t>(at - tickets.begin())] = nullptr;
        m.listed_ = HudMarker::kUnlisted;
        ++gaps;
    }
    const std::vector<HudMarker*>& compacted() {
        if (gaps == 0) return list;
        size_t kept = 0;
        for (size_t i = 0; i < list.size(); ++i)
            if (HudMarker* m = list[i]) {
                worlds[kept] = worlds[i];
                transforms[kept] = transforms[i];
                tickets[kept] = tickets[i];
                list[kept++] = m;
            }
        list.resize(kept);
        worlds.resize(kept);
        transforms.resize(kept);
        tickets.resize(kept);
        gaps = 0;
        return list;
    }
};

const std::vector<HudMarker*>& HudMarker::shown() { return MarkerRegistry::get().compacted(); }

const std::vector<const engine::World*>& HudMarker::shownWorlds() {
    MarkerRegistry& r = MarkerRegistry::get();
    r.compacted();
    return r.worlds;
}

const std::vector<const engine::Transform*>& HudMarker::shownTransforms() {
    MarkerRegistry& r = MarkerRegistry::get();
    r.compacted();
    return r.transforms;
}

// A world torn down skips the hooks; the list must still never hold a dead marker.
HudMarker::~HudMarker() { MarkerRegistry::get().remove(*this); }

void HudMarker::onEnable() { MarkerRegistry::get().add(*this); }
void HudMarker::onDisable() { MarkerRegistry::get().remove(*this); }
void HudMarker::onDestroy() { MarkerRegistry::get().remove(*this); }

engine::Vec3 HudMarker::worldPoint() const { return transform().position() + engine::Vec3{0, heightOffset, 0}; }

HudMarker::Placement HudMarker::place(const engine::Camera& camera, float width, float height) const {
    return place(ScreenView::of(camera), width, height);
}

HudMarker::Placement HudMarker::place(const ScreenView& view, float width, float height) const {
    return place(view, transform(), width, height);
}

void HudMarker::reflect(engine::Reflector& r) {
    r.field("color", color);
    r.field("heightOffset", heightOffset);
}

}  // namespace hud
