// The interface's look in the game's painted sprites: buttons, panels, bars and icons, applied to the
// widgets the scene builders make (a button's image on its own object with a "Text" child label; a
// bar's image as background with a "Fill" child).
#pragma once

#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
}  // namespace engine

namespace game::art {

enum class ButtonLook {
    Primary,    // red plate with a gold rim: play, confirm
    Secondary,  // dark plate: the menu's other buttons, panel choices
    Round,      // the battle's round action buttons (bullet, skill, pot, options)
};

void styleButton(engine::Button& button, ButtonLook look);
void stylePanel(engine::Image& panel);
void styleBar(engine::Slider& bar);
// An icon filling the button but for a margin (a fraction of its size), kept square, added as the
// button's last child (so it draws over the others and leaves their order alone); returns it so the
// game can change its sprite (the skill and bullet pictures).
engine::Image& addIcon(engine::GameObject& button, const std::string& sprite, float margin = 0.16f);

}  // namespace game::art
