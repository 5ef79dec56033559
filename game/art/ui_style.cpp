// Sprite and colour choices for the interface widgets.
#include "game/art/ui_style.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/palette.hpp"
#include "game/art/sprite_names.hpp"

namespace game::art {

namespace {
// Gives widgets that already exist the game's painted sprites by setting fields on their image and
// text components. The style functions find the parts on the widget's own object or by child name,
// and pass over a part that is missing. They set image colours to white, so that the sprite shows
// its own colours untinted. addIcon differs in that it creates a new child object and hands back
// its image for later changes.
constexpr engine::Color kWhite{1, 1, 1, 1};

void styleLabel(engine::GameObject& button) {
    if (engine::Transform* t = button.transform().find("Text"))
        if (auto* label = t->gameObject().getComponent<engine::Text>()) {
            label->bold = true;
            label->color = palette::kIconInk;
        }
}
}  // namespace

void styleButton(engine::Button& button, ButtonLook look) {
    engine::GameObject& o = button.gameObject();
    if (auto* img = o.getComponent<engine::Image>()) {
        img->color = kWhite;
        switch (look) {
            case ButtonLook::Primary:
                img->sprite = sprite::kButton;
                img->type = engine::Image::Type::Sliced;
                break;
            case ButtonLook::Secondary:
                img->sprite = sprite::kButtonDark;
                img->type = engine::Image::Type::Sliced;
                break;
            case ButtonLook::Round:
                img->sprite = sprite::kButtonRound;
                img->type = engine::Image::Type::Simple;
                // Keeps the disc round when the button's rectangle is not square; the plates are
                // sliced and fit other proportions.
                img->preserveAspect = true;
                break;
        }
    }
    styleLabel(o);
}

void stylePanel(engine::Image& panel) {
    panel.sprite = sprite::kPanel;
    panel.type = engine::Image::Type::Sliced;
    panel.color = kWhite;
}

void styleBar(engine::Slider& bar) {
    engine::GameObject& o = bar.gameObject();
    if (auto* bg = o.getComponent<engine::Image>()) {
        bg->sprite = sprite::kBarBack;
        bg->type = engine::Image::Type::Sliced;
        bg->color = kWhite;
    }
    if (engine::Transform* t = o.transform().find("Fill"))
        if (auto* fill = t->gameObject().getComponent<engine::Image>()) {
            // The fill's image type stays as the builder set it; sprite and colour are what
            // changes here.
            fill->sprite = sprite::kBarFill;
            fill->color = kWhite;
        }
}

engine::Image& addIcon(engine::GameObject& button, const std::string& spriteName, float margin) {
    engine::GameObject* o = button.world().createObject("Icon", &button.transform());
    auto* rt = o->addComponent<engine::RectTransform>();
    // With the default margin the anchors run from 0.16 to 0.84, so the icon spans 68% of the
    // button. The zero sizeDelta adds nothing to that, and the icon follows the button's size.
    rt->anchorMin = {margin, margin};
    rt->anchorMax = {1 - margin, 1 - margin};
    rt->sizeDelta = {0, 0};
    // Added last: earlier children keep their places (the skill button's next-skill image must stay
    // its child at index 1).
    auto* img = o->addComponent<engine::Image>();
    img->sprite = spriteName;
    img->preserveAspect = true;
    // Keeps the icon from catching the pointer in place of the button under it.
    img->raycastTarget = false;
    return *img;
}

}  // namespace game::art
