// Pieces the interface panels share: the window with its touch-catching backdrop, headings, labels and
// the panels' buttons, all in the game's painted look.
#pragma once

#include <string>

#include "engine/math/vec.hpp"
#include "game/art/ui_style.hpp"
#include "game/scenes/ui_builders.hpp"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace game::panels {

inline constexpr engine::Color kLabelColor{0.95f, 0.80f, 0.45f, 1};

// Sets up `root` as a panel of `size` canvas units: a dimmer far larger than any screen that takes every
// touch around the panel (transparent when `dim` is false) and the framed window filling the root.
engine::GameObject& panelWindow(engine::GameObject& root, engine::Vec2 size, bool dim = true);

// A heading or a section label: bold, gold, one line that shrinks to fit its box.
engine::Text& label(engine::Transform& parent, std::string name, const ui::Place& place, float fontSize);

// A button whose caption (its "Text" child) sits inside a margin, with an optional icon to its left.
engine::Button& captionButton(engine::Transform& parent, std::string name, const ui::Place& place,
                              art::ButtonLook look, const std::string& icon = {});
// The caption of a button made by captionButton.
engine::Text& captionOf(engine::Button& button);

// A button with an icon in its middle and no words.
engine::Button& iconButton(engine::Transform& parent, std::string name, const ui::Place& place, art::ButtonLook look,
                           const char* icon, float margin = 0.18f);

// A choice among options: the button's own image is its selection plate, whose sprite the panel's code
// switches between the selected and the unselected look.
engine::Button& optionButton(engine::Transform& parent, std::string name, const ui::Place& place,
                             const std::string& icon = {});

}  // namespace game::panels
