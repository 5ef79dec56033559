// A red glow on the screen edge a blow came from: left, right or bottom by the attacker's bearing in
// the view, capped and fading, so the player sees where the hurt comes from without a full-screen wash.
#pragma once

#include <array>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/math/vec.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game::art {

enum class HitEdge { Left = 0, Right = 1, Bottom = 2 };

// The edge for an attacker `bearingDegrees` right of the view's centre line (negative: left of it) in a
// view whose half width spans `halfViewDegrees`: the middle third of the view is ahead, at the barricade
// below the view (bottom); the rest, and anything outside the view, lights its own side.
HitEdge edgeForBearing(float bearingDegrees, float halfViewDegrees);

// Degrees from the view's forward direction to `point`, measured level (pitch and height ignored),
// positive to the right, in [-180, 180].
float levelBearing(const engine::Transform& view, engine::Vec3 point);

// On the top canvas, with the three edge images under it.
class EdgeVignette : public engine::Component {
    BS_COMPONENT(EdgeVignette)
public:
    std::array<engine::Handle<engine::Image>, 3> edges;  // by HitEdge
    engine::Color color{0.78f, 0.02f, 0.02f, 1};
    float perBlow = 0.3f;      // opacity one blow adds to its edge
    float peak = 0.6f;         // no edge is ever more opaque, however many blows land
    float fadeSeconds = 0.9f;  // real seconds from the peak to nothing (neither slow time nor a pause stretches it)

    // A blow that landed from `attacker` (world position); ignored outside a live battle, as the
    // player's health ignores it.
    void blowFrom(engine::Vec3 attacker);
    float strength(HitEdge edge) const { return strength_[static_cast<size_t>(edge)]; }

    // Listens to the player's incoming attacks (their receiver exists once the scene is built).
    void start() override;
    void update() override;
    void reflect(engine::Reflector& r) override;

private:
    void show();
    std::array<float, 3> strength_{};
};

// Builds the vignette as the last child of `rootCanvas`: over the whole screen, never catching the pointer.
EdgeVignette& buildEdgeVignette(engine::GameObject& rootCanvas);

}  // namespace game::art
