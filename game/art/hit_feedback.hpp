// The answer to every hit: a marker that snaps onto the spot and a small damage number rising from
// it, drawn on the battle canvas over the skeleton the shot struck.
#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "engine/math/vec.hpp"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game::art {

class HitFeedbackLayer : public engine::Component {
    BS_COMPONENT(HitFeedbackLayer)
public:
    float markerSize = 44;       // canvas units
    float markerSeconds = 0.3f;  // game time the marker shows
    float numberSize = 38;       // canvas units, font size
    float numberSeconds = 0.8f;
    float numberRise = 70;       // canvas units over its life
    size_t most = 24;            // pops shown at once; the oldest goes first

    // A hit of `damage` at `point` (world) in `world`; `killed` when it was the killing blow. Nothing
    // happens while that world's layer is hidden (outside a battle).
    static void report(engine::World& world, engine::Vec3 point, int damage, bool killed);

    int popsShown() const { return static_cast<int>(pops_.size()); }

    // A world torn down skips the destroy hook: the destructor also leaves the list of layers.
    ~HitFeedbackLayer() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void lateUpdate() override;
    void reflect(engine::Reflector& r) override;

private:
    struct Pop {
        engine::Vec3 point;
        float age = 0;
        engine::Handle<engine::Image> marker;
        engine::Handle<engine::Text> number;
        // Their placements on the canvas, kept from their making rather than searched every frame.
        engine::Handle<engine::RectTransform> markerRect, numberRect;
    };
    void add(engine::Vec3 point, int damage, bool killed);
    void drop(Pop& p);
    std::vector<Pop> pops_;
    engine::Handle<engine::RectTransform> rect_;  // the layer's own, found at its first late update
};

// Listens to the enemy agent on the same object and reports each damage it takes (add to skeletons).
class HitReporter : public engine::Component {
    BS_COMPONENT(HitReporter)
public:
    float chestHeight = 1.25f;  // metres above the feet, before the object's scale
    void start() override;
};

// Adds the layer as a stretched child "HitFeedback" of the battle canvas.
HitFeedbackLayer& buildHitFeedbackLayer(engine::GameObject& battleCanvas);

}  // namespace game::art
