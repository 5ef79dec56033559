// Routes touches to the topmost user-interface element under them: pointer down, drag, up and click.
#pragma once

#include <functional>
#include <map>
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
    GameObject* raycast(Vec2 screen) const;
    // Whether some raycast-target element lies under the mouse / first touch.
    bool isPointerOverUI() const;
    bool isPointerOverUI(Vec2 screen) const { return raycast(screen) != nullptr; }

    // Root canvases, lowest sorting order first (draw order).
    std::vector<Canvas*> rootCanvases() const;
    // Every active element with a rect transform, in draw order, with its screen rectangle.
    void forEachElement(const std::function<void(RectTransform&, const Rect&)>& visit) const;

private:
    struct Press {
        Handle<GameObject> down, up, click, drag;
        Vec2 pressPosition, last;
    };
    void visitTree(RectTransform& rt, const struct UiFrame& frame, const Rect& parentRect,
                   const std::function<void(RectTransform&, const Rect&)>& visit) const;

    World& world_;
    std::map<int, Press> presses_;
};

// Static view for component code.
bool isPointerOverUI();

}  // namespace engine
