// Placing marker images from the markers the HUD package lists.
#include "game/art/hud_marker_layer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/math/mathf.hpp"
#include "engine/render/render_components.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/sprite_names.hpp"
#include "packages/ai/ai_agent.hpp"
#include "packages/hud/hud_marker.hpp"

namespace game::art {

int arrowIndex(float dx, float dy) {
    const float deg = std::atan2(dy, dx) * engine::mathf::kRad2Deg;
    return static_cast<int>(std::lround(engine::mathf::wrapDegrees(deg) / 45.0f)) % 8;
}

engine::Image& HudMarkerLayer::slot(size_t i) {
    if (pool_.size() <= i) pool_.resize(i + 1);
    if (!pool_[i]) {
        engine::GameObject* o = world().createObject("Marker" + std::to_string(i), &transform());
        auto* rt = o->addComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        auto* img = o->addComponent<engine::Image>();
        img->raycastTarget = false;
        img->preserveAspect = true;
        pool_[i] = img;
    }
    return *pool_[i].get();
}

// In view, an agent is marked only while it threatens the player; anything else always.
bool HudMarkerLayer::threatens(const hud::HudMarker& m, float distance, size_t at) {
    if (distance <= threatDistance) return true;
    const uint64_t marker = m.handleId().packed();
    if (agentAt_.size() <= at) agentAt_.resize(at + 1);
    KnownAgent& known = agentAt_[at];
    if (known.marker != marker) {
        // The list keeps its order and only loses markers (or gains them at its end): a marker
        // that moved down finds its entry a little further on, where it stood, and takes it along.
        // Only what was not yet overwritten this frame is searched, and only a short way.
        constexpr size_t kLookAhead = 64;
        const size_t from = std::max(searchFrom_, at + 1);
        const size_t to = std::min(agentAt_.size(), from + kLookAhead);
        size_t found = to;
        for (size_t j = from; j < to && found == to; ++j)
            if (agentAt_[j].marker == marker) found = j;
        if (found < to) {
            known = agentAt_[found];
            searchFrom_ = found + 1;
        } else {
            ai::AIAgent* agent = m.gameObject().getComponent<ai::AIAgent>();
            known = {marker, agent, agent ? agent->stateAddress() : nullptr};
        }
    }
    const ai::AIAgent* agent = known.agent.get();
    // A marker without an agent, or whose agent has gone while the marker stays, is always shown.
    if (!agent) return true;
    return agent->state() == ai::AIAgent::State::Attacking;
}

void HudMarkerLayer::lateUpdate() {
    shown_ = 0;
    engine::Camera* cam = engine::Camera::main();
    auto* rt = gameObject().getComponent<engine::RectTransform>();
    engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
    const float w = static_cast<float>(world().input().screenWidth()), h = static_cast<float>(world().input().screenHeight());
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    size_t used = 0;
    if (cam && scale > 0) {
        std::vector<Candidate>& list = candidates_;
        list.clear();
        const auto& markers = hud::HudMarker::shown();
        const auto& worlds = hud::HudMarker::shownWorlds();
        const auto& transforms = hud::HudMarker::shownTransforms();
        const engine::World* here = &world();
        searchFrom_ = 0;
        const auto view = hud::HudMarker::ScreenView::of(*cam);
        // Thousands of markers, their objects and agents lie scattered in memory: ask for a
        // marker, its object's placement, its agent handle's slot and its agent's state a few
        // places ahead, so that their reads overlap this work. Every address comes from a dense
        // list (the registry's, the agent entries), none from the memory asked for. Of a marker's
        // object only the placement is read: the world and the transform come from the registry,
        // the agent entry is the marker's.
        constexpr size_t kAhead = 8;
        for (size_t i = 0; i < markers.size(); ++i) {
            if (i + kAhead < markers.size()) {
                // Both ends of what is read of each (either may straddle two lines).
                const hud::HudMarker* marker = markers[i + kAhead];
                __builtin_prefetch(marker);
                __builtin_prefetch(&marker->edgeMargin);
                const char* position = static_cast<const char*>(transforms[i + kAhead]->positionAddress());
                __builtin_prefetch(position);
                __builtin_prefetch(position + sizeof(engine::Vec3) - 1);
            }
            if (i + kAhead < agentAt_.size()) {
                const KnownAgent& ahead = agentAt_[i + kAhead];
                engine::detail::slotTable().prefetch(ahead.agent.id());
                if (ahead.stateAt) __builtin_prefetch(ahead.stateAt);
            }
            hud::HudMarker* m = markers[i];
            if (worlds[i] != here || !m->isActiveAndEnabled()) continue;
            const auto place = m->place(view, *transforms[i], w, h);
            if (place.onScreen && !threatens(*m, place.distance, i)) continue;
            list.push_back({m, place, static_cast<uint32_t>(list.size())});
        }
        if (agentAt_.size() > markers.size()) agentAt_.resize(markers.size());
        // Nearest first, so a merged group shows its nearest enemy's colour; equally near ones in
        // list order (what a stable sort gives, without its buffer each frame).
        std::sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) {
            const float da = std::fabs(a.place.distance), db = std::fabs(b.place.distance);
            return da < db || (da == db && a.order < b.order);
        });
        std::vector<engine::Vec2>& placed = placed_;
        placed.clear();
        for (const Candidate& c : list) {
            const float size = (c.place.onScreen ? markerSize : arrowSize) * scale;
            const float apart = spacing * size;
            const auto near = [&](engine::Vec2 p) { return (p - c.place.screen).length() < apart; };
            if (std::any_of(placed.begin(), placed.end(), near)) continue;
            placed.push_back(c.place.screen);
            const hud::HudMarker* m = c.marker;
            engine::Image& img = slot(used++);
            auto* irt = img.gameObject().getComponent<engine::RectTransform>();
            if (c.place.onScreen) {
                img.sprite = sprite::kHudMarker;
                irt->sizeDelta = {markerSize, markerSize};
                irt->pivot = {0.5f, 0};  // the chevron's point sits on the spot
                img.color = {m->color.r, m->color.g, m->color.b, markerAlpha};
            } else {
                img.sprite = std::string(sprite::kHudArrowPrefix) +
                             std::to_string(arrowIndex(c.place.screen.x - w / 2, c.place.screen.y - h / 2));
                irt->sizeDelta = {arrowSize, arrowSize};
                irt->pivot = {0.5f, 0.5f};
                img.color = {m->color.r, m->color.g, m->color.b, 1};
            }
            irt->anchoredPosition = {c.place.screen.x / scale, c.place.screen.y / scale};
            if (!img.gameObject().activeSelf()) img.gameObject().setActive(true);
        }
    }
    for (size_t i = used; i < pool_.size(); ++i)
        if (engine::Image* img = pool_[i].get(); img && img->gameObject().activeSelf()) img->gameObject().setActive(false);
    shown_ = static_cast<int>(used);
}

void HudMarkerLayer::reflect(engine::Reflector& r) {
    r.field("markerSize", markerSize);
    r.field("arrowSize", arrowSize);
    int n = shown_;
    r.field("shown", n);
}

HudMarkerLayer& buildHudMarkerLayer(engine::GameObject& canvas) {
    engine::GameObject* o = canvas.world().createObject("HudMarkers", &canvas.transform());
    o->addComponent<engine::RectTransform>()->stretch();
    return *o->addComponent<HudMarkerLayer>();
}

}  // namespace game::art
