// Small builders for interface elements in scene code: rect placement, texts, images, buttons, sliders.
#pragma once

#include <string>

#include "engine/math/vec.hpp"

namespace engine {
class GameObject;
class Transform;
class Image;
class Text;
class Button;
class Slider;
class RectTransform;
}  // namespace engine

namespace game::ui {

// Where an element sits in its parent, canvas units: anchor point (fractions of the parent), pivot,
// offset of the pivot from the anchor, size.
struct Place {
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 position;
    engine::Vec2 size{100, 100};
    engine::Vec2 pivot{0.5f, 0.5f};
};

// A new element under `parent`: a child object with a rect transform at `place`.
engine::GameObject& element(engine::Transform& parent, std::string name, const Place& place);
// A new element that fills its parent.
engine::GameObject& stretched(engine::Transform& parent, std::string name);

engine::Image& image(engine::Transform& parent, std::string name, const Place& place, engine::Color color,
                     std::string sprite = {});
engine::Text& text(engine::Transform& parent, std::string name, const Place& place, std::string content,
                   float fontSize, engine::Color color = {1, 1, 1, 1});
// An image that clicks, with its label on a child "Text".
engine::Button& button(engine::Transform& parent, std::string name, const Place& place, std::string label,
                       engine::Color color, std::string sprite = {});
// A bar: the slider's own image is the background, the child "Fill" image shows the value.
engine::Slider& bar(engine::Transform& parent, std::string name, const Place& place, engine::Color background,
                    engine::Color fill);

}  // namespace game::ui
