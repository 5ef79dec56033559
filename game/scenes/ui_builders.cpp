// Interface element builders.
#include "game/scenes/ui_builders.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"

namespace game::ui {

// Creates interface objects in the parent's world, each builder resting on a simpler one. This one
// gives the object its rect transform, with both anchors on the same point so that the size is
// taken as it stands and not added to the parent's. Images and texts add one component to it, and
// buttons and bars start from an image, which serves as their background. The results are
// references to objects that live in the world, so callers keep a handle if they need them later.
engine::GameObject& element(engine::Transform& parent, std::string name, const Place& place) {
    engine::GameObject* o = parent.gameObject().world().createObject(std::move(name), &parent);
    auto* rt = o->addComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = place.anchor;
    rt->pivot = place.pivot;
    rt->anchoredPosition = place.position;
    rt->sizeDelta = place.size;
    return *o;
}

// The default place only gets the object made; stretch() then replaces it with one that fills the
// parent.
engine::GameObject& stretched(engine::Transform& parent, std::string name) {
    engine::GameObject& o = element(parent, std::move(name), {});
    o.getComponent<engine::RectTransform>()->stretch();
    return o;
}

engine::Image& image(engine::Transform& parent, std::string name, const Place& place, engine::Color color,
                     std::string sprite) {
    engine::GameObject& o = element(parent, std::move(name), place);
    auto* img = o.addComponent<engine::Image>();
    img->color = color;
    img->sprite = std::move(sprite);
    return *img;
}

engine::Text& text(engine::Transform& parent, std::string name, const Place& place, std::string content,
                   float fontSize, engine::Color color) {
    engine::GameObject& o = element(parent, std::move(name), place);
    auto* t = o.addComponent<engine::Text>();
    t->text = std::move(content);
    t->fontSize = fontSize;
    t->color = color;
    return *t;
}

// The background image and the button share one object. An empty label makes no "Text" child at
// all, so callers can add an icon instead. Otherwise the font size follows the height: a 120-high
// button gets 48.
engine::Button& button(engine::Transform& parent, std::string name, const Place& place, std::string label,
                       engine::Color color, std::string sprite) {
    engine::Image& img = image(parent, std::move(name), place, color, std::move(sprite));
    engine::GameObject& o = img.gameObject();
    auto* b = o.addComponent<engine::Button>();
    if (!label.empty()) {
        engine::Text& t = text(o.transform(), "Text", {}, std::move(label), place.size.y * 0.4f);
        t.gameObject().getComponent<engine::RectTransform>()->stretch();
    }
    return *b;
}

// The fill covers the whole bar, and its fill amount, not its width, shows the value.
engine::Slider& bar(engine::Transform& parent, std::string name, const Place& place, engine::Color background,
                    engine::Color fill) {
    engine::Image& bg = image(parent, std::move(name), place, background);
    engine::GameObject& o = bg.gameObject();
    auto* s = o.addComponent<engine::Slider>();
    s->interactable = false;  // a display, not a control
    engine::Image& f = image(o.transform(), "Fill", {}, fill);
    f.gameObject().getComponent<engine::RectTransform>()->stretch();
    f.type = engine::Image::Type::Filled;
    f.fillMethod = engine::Image::FillMethod::Horizontal;
    // Touches pass through to the background, which is on the slider's own object.
    f.raycastTarget = false;
    // The listener below runs only on a change, so the starting value is drawn here.
    f.setFillAmount(s->normalizedValue());
    // The listener may run after either object is gone, so it holds handles and tests both.
    engine::Handle<engine::Image> fillHandle = &f;
    engine::Handle<engine::Slider> sliderHandle = s;
    s->onValueChanged.addListener([fillHandle, sliderHandle](float) {
        if (fillHandle && sliderHandle) fillHandle->setFillAmount(sliderHandle->normalizedValue());
    });
    return *s;
}

}  // namespace game::ui
