// The panels' shared pieces.
#include "game/scenes/panel_parts.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/palette.hpp"
#include "game/art/sprite_names.hpp"

namespace game::panels {

namespace {
// Builds the shared panel pieces by laying the art styling over the plain ui builders. A panel
// starts with panelWindow, which gives the root its rect; labels and buttons are then placed under
// it. captionButton reaches its text through captionOf, and optionButton builds on captionButton
// before swapping the plate. Labels and captions start empty, so the caller supplies the words.
constexpr engine::Color kWhite{1, 1, 1, 1};
// The caption's box inside its button, fractions of the button: clear of the rim, and of the icon when
// there is one.
constexpr engine::Vec2 kCaptionMin{0.07f, 0.12f};
constexpr engine::Vec2 kCaptionMinAfterIcon{0.30f, 0.12f};
constexpr engine::Vec2 kCaptionMax{0.93f, 0.88f};
}  // namespace

engine::GameObject& panelWindow(engine::GameObject& root, engine::Vec2 size, bool dim) {
    auto* rt = root.addComponent<engine::RectTransform>();
    rt->sizeDelta = size;
    // The caller's own content goes under the root too, beside the backdrop and the window, since
    // only the window is returned and it has no children yet.
    engine::Transform& p = root.transform();
    ui::image(p, "Backdrop", {{0.5f, 0.5f}, {0, 0}, {20000, 20000}}, {0, 0, 0, dim ? 0.6f : 0});
    engine::GameObject& window = ui::stretched(p, "Window");
    art::stylePanel(*window.addComponent<engine::Image>());
    return window;
}

engine::Text& label(engine::Transform& parent, std::string name, const ui::Place& place, float fontSize) {
    engine::Text& t = ui::text(parent, std::move(name), place, "", fontSize, kLabelColor);
    t.bold = true;
    return t;
}

engine::Button& captionButton(engine::Transform& parent, std::string name, const ui::Place& place,
                              art::ButtonLook look, const std::string& icon) {
    // The caption starts as a space, where iconButton passes an empty string, and is cleared as
    // soon as captionOf has found the "Text" child it depends on.
    engine::Button& b = ui::button(parent, std::move(name), place, " ", kWhite);
    art::styleButton(b, look);
    engine::Text& caption = captionOf(b);
    caption.text.clear();
    caption.fontSize = place.size.y * 0.36f;
    auto* crt = caption.gameObject().getComponent<engine::RectTransform>();
    crt->setAnchors(icon.empty() ? kCaptionMin : kCaptionMinAfterIcon, kCaptionMax);
    if (!icon.empty()) {
        // The icon spans 0.22 to 0.84 of the button's height, measured from the left edge, while
        // the caption starts at 0.30 of the width. At 560 by 140 the icon ends at 117.6 and the
        // caption starts at 168; a button less than 2.8 times as wide as high would make them
        // overlap.
        const float side = place.size.y * 0.62f;
        engine::Image& img = ui::image(b.transform(), "Icon", {{0, 0.5f}, {place.size.y * 0.22f, 0}, {side, side}, {0, 0.5f}},
                                       kWhite, icon);
        img.preserveAspect = true;
        img.raycastTarget = false;
    }
    return b;
}

engine::Text& captionOf(engine::Button& button) {
    return *button.transform().find("Text")->gameObject().getComponent<engine::Text>();
}

engine::Button& iconButton(engine::Transform& parent, std::string name, const ui::Place& place, art::ButtonLook look,
                           const char* icon, float margin) {
    engine::Button& b = ui::button(parent, std::move(name), place, "", kWhite);
    art::styleButton(b, look);
    art::addIcon(b.gameObject(), icon, margin);
    return b;
}

engine::Button& optionButton(engine::Transform& parent, std::string name, const ui::Place& place,
                             const std::string& icon) {
    engine::Button& b = captionButton(parent, std::move(name), place, art::ButtonLook::Secondary, icon);
    auto* img = b.gameObject().getComponent<engine::Image>();
    // Set after captionButton has applied the Secondary look, so this plate replaces that look's
    // sprite; styling again later could undo it.
    img->sprite = art::sprite::kOptionUnselected;
    img->type = engine::Image::Type::Sliced;
    return b;
}

}  // namespace game::panels
