// A canvas of its own, above the game's, that never catches the pointer.
#include "app/frame_stats_overlay.hpp"

#include "engine/core/game_object.hpp"
#include "engine/app/log.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"

namespace app {

namespace {
// This name is the only link to the overlay: both the show and the hide path look the root up by
// it, so no pointer is kept that a scene load could leave dangling.
constexpr const char* kName = "FrameStatsOverlay";

// Finds the overlay or builds it. Null comes back when the root stands but its label or text
// component is gone, and showFrameStats then writes nothing.
engine::Text* overlayText(engine::World& w) {
    engine::GameObject* root = w.find(kName);
    if (!root) {
        root = w.createObject(kName);
        root->addComponent<engine::Canvas>()->sortingOrder = 10000;
        auto* scaler = root->addComponent<engine::CanvasScaler>();
        scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
        engine::GameObject* label = w.createObject("Figures", &root->transform());
        auto* rt = label->addComponent<engine::RectTransform>();
        // Anchors and pivot share the top-left corner and y grows upwards, so {12, -12} is 12 to
        // the right and 12 down.
        rt->setAnchors({0, 1}, {0, 1});
        rt->pivot = {0, 1};
        rt->anchoredPosition = {12, -12};
        rt->sizeDelta = {520, 40};
        auto* t = label->addComponent<engine::Text>();
        t->fontSize = 26;
        t->alignment = engine::Text::Align::Left;
        t->color = {1, 1, 0.6f, 1};
        t->raycastTarget = false;
    }
    engine::Transform* label = root->transform().find("Figures");
    return label ? label->gameObject().getComponent<engine::Text>() : nullptr;
}
}  // namespace

void showFrameStats(engine::World& world, const std::string& text) {
    if (engine::Text* t = overlayText(world)) t->text = text;
}

void hideFrameStats(engine::World& world) {
    if (engine::GameObject* root = world.find(kName)) world.destroy(root);
}

void FrameStatsDisplay::beginFrame(engine::World& world, float seconds, int keyPresses) {
    stats_.add(seconds);
    // Only an odd count changes the state: two presses within one frame cancel out, three act as
    // one.
    if (keyPresses % 2) {
        shown_ = !shown_;
        // Hiding happens at once; showing waits for endFrame.
        if (!shown_) hideFrameStats(world);
    }
}

void FrameStatsDisplay::endFrame(engine::World& world) {
    if (shown_) showFrameStats(world, stats_.text());
    if (auto line = stats_.minuteLine()) engine::log::info(*line);
}

}  // namespace app
