// Keeps a canvas's "SafeArea" child inside the screen's safe area (notches, rounded corners, system bars)
// and tells listeners when the screen turns or changes size. All helpers share one record of the screen;
// the first live helper watches it every frame for all of them.
#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/input/input.hpp"
#include "engine/math/vec.hpp"
#include "engine/ui/event.hpp"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

namespace game {

class UICanvasHelper : public engine::Component {
    BS_COMPONENT(UICanvasHelper)
public:
    static inline engine::Event<> onOrientationChange;
    static inline engine::Event<> onResolutionChange;
    // Landscape at the last recorded change; false until the first one, whatever the screen at start.
    static bool isLandscape() { return isLandscape_; }

    // The canvas size (canvas units) of the first helper.
    static engine::Vec2 GetCanvasSize();
    // The size (canvas units) of the safe-area child of the first helper that has one; the canvas size
    // when none has.
    static engine::Vec2 GetSafeAreaSize();

    // A phone watches its orientation and safe area; any other platform its resolution. The game counts
    // as running on a phone when the screen reports a safe area of its own (a simulated notch included).
    static bool onMobilePlatform();

    // Forgets every helper and the screen record, as a new start of the app does (tests start many).
    static void resetForNewApp();
    static size_t helperCount() { return helpers_.size(); }

    ~UICanvasHelper() override;
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void reflect(engine::Reflector& r) override;

private:
    void ApplySafeArea();
    static void OrientationChanged();
    static void ResolutionChanged();
    static void SafeAreaChanged();
    void unregister();
    engine::Vec2 sizeOf(const engine::RectTransform* rt) const;

    static inline bool isLandscape_ = false;
    static inline std::vector<UICanvasHelper*> helpers_;
    static inline bool screenChangeVarsInitialized_ = false;
    static inline engine::DeviceOrientation lastOrientation_ = engine::DeviceOrientation::Portrait;
    static inline engine::Vec2 lastResolution_{0, 0};
    static inline engine::Rect lastSafeArea_{0, 0, 0, 0};

    engine::Handle<engine::Canvas> canvas;
    engine::Handle<engine::RectTransform> rectTransform;
    engine::Handle<engine::RectTransform> safeAreaTransform;
};

// Anchors (min, max) that make a child fill `safeArea` of a canvas whose pixel rectangle is
// `canvasWidth` x `canvasHeight`.
struct SafeAnchors {
    engine::Vec2 min, max;
};
SafeAnchors safeAreaAnchors(const engine::Rect& safeArea, float canvasWidth, float canvasHeight);

}  // namespace game
