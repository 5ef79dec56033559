// Routes touches to the topmost user-interface element under them: pointer down, drag, up and click.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/input/input.hpp"
#include "engine/math/vec.hpp"
#include "engine/ui/event.hpp"

namespace engine {

class World;
class GameObject;
class Button;
class Canvas;
class RectTransform;
class Graphic;

class EventSystem {
public:
    explicit EventSystem(World& w) : world_(w) {}

    // Runs once per frame after input is sampled.
    void process();

    // Raised for every button that clicks, before its own listeners (a click sound, say).
    Event<Button&> buttonClicked;

    // The topmost raycast-target element under a screen point, or null.
    // One hit-test per point and frame serves every asker in the frame; a pointer handler's call
    // starts afresh, since it may open or close what lies under the pointer.
    GameObject* raycast(Vec2 screen) const;
    // Whether some raycast-target element lies under the mouse / first touch.
    bool isPointerOverUI() const;
    bool isPointerOverUI(Vec2 screen) const { return raycast(screen) != nullptr; }

    // Root canvases, lowest sorting order first (draw order).
    std::vector<Canvas*> rootCanvases() const;
    // Every active element with a rect transform, in draw order, with its screen rectangle.
    void forEachElement(const std::function<void(RectTransform&, const Rect&)>& visit) const;
    // One element's screen rectangle as forEachElement gives it, without the walk; none when the
    // walk would not reach it (an inactive object on its way, or no active root canvas above it).
    std::optional<Rect> screenRectOf(const RectTransform& rt) const;

    // Kept up to date by the components themselves (enable and disable), so no query walks the scene.
    void addCanvas(Canvas& c);
    void removeCanvas(Canvas& c);
    void addGraphic(Graphic& g);
    void removeGraphic(Graphic& g);
    size_t hitTestsRun() const { return hitTests_; }  // since the world started (for tests and benchmarks)

private:
    struct Press {
        Handle<GameObject> down, up, click, drag;
        Vec2 pressPosition, last;
    };
    void visitTree(RectTransform& rt, const struct UiFrame& frame, const Rect& parentRect,
                   const std::function<void(RectTransform&, const Rect&)>& visit) const;

    // Where an element stands in draw order: its root canvas's place, then the child indices from it.
    struct DrawKey {
        size_t canvas = 0;
        std::vector<int> path;
        bool operator<(const DrawKey& o) const;
    };
    std::optional<Rect> locate(const RectTransform& rt, const std::vector<Canvas*>& canvases, DrawKey* key) const;
    GameObject* hitTest(Vec2 screen) const;
    template <class T>
    static void enlist(std::vector<T*>& list, T& item);  // O(1); the item keeps its index
    template <class T>
    static void unlist(std::vector<T*>& list, T& item);
    void forgetHits() const { hits_.clear(); }

    World& world_;
    std::map<int, Press> presses_;
    std::vector<Canvas*> canvases_;    // enabled, in no order
    std::vector<Graphic*> graphics_;   // enabled, in no order
    struct Hit {
        Vec2 at;
        Handle<GameObject> what;
        bool any = false;
    };
    mutable std::vector<Hit> hits_;  // this frame's hit-tests
    mutable uint64_t hitsFrame_ = ~0ull;
    mutable size_t hitTests_ = 0;
};

// Static view for component code.
bool isPointerOverUI();

}  // namespace engine
