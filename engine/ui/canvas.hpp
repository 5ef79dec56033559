// Screen-space canvases and the scaler that sizes them to the screen.
#pragma once

#include "engine/core/component.hpp"
#include "engine/input/input.hpp"
#include "engine/math/vec.hpp"

namespace engine {

class Canvas : public Component {
    BS_COMPONENT(Canvas)
public:
    int sortingOrder = 0;  // higher draws on top and receives the pointer first
    // Size of the canvas in its own units (the screen divided by the scale factor).
    Vec2 size() const;
    float scaleFactor() const;
    // The outermost canvas this one sits in (itself when it is a root canvas).
    Canvas* rootCanvas();
    void onEnable() override;
    void onDisable() override;
    void reflect(Reflector& r) override;

private:
    friend class EventSystem;
    int registryIndex_ = -1;  // in the event system's list of enabled canvases
};

class CanvasScaler : public Component {
    BS_COMPONENT(CanvasScaler)
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;  // 0 follows the width, 1 the height
    float scaleFactor = 1;         // used by ConstantPixelSize

    float computeScale(float screenWidth, float screenHeight) const;
    void reflect(Reflector& r) override;
};

// scale = 2 ^ lerp(log2(width / rw), log2(height / rh), m)
float canvasScale(Vec2 screen, Vec2 reference, float match);

}  // namespace engine
