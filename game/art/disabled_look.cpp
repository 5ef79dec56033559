// Tinting a button's images and texts by its interactable flag.
#include "game/art/disabled_look.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/widgets.hpp"

namespace game::art {

void DisabledLook::lateUpdate() {
    const auto* button = gameObject().getComponent<engine::Button>();
    const bool grey = button && !button->interactable;
    if (grey != greyed_) apply(grey);
}

void DisabledLook::apply(bool grey) {
    if (grey) {
        // The colours are taken when the button greys, so a colour set while it was pressable is
        // the one that comes back.
        tinted_.clear();
        std::vector<engine::Image*> images;
        std::vector<engine::Text*> texts;
        gameObject().getComponentsInChildren(images, true);
        gameObject().getComponentsInChildren(texts, true);
        auto keep = [this](engine::Graphic* g) {
            tinted_.push_back({g, g->color});
            g->color = {g->color.r * brightness, g->color.g * brightness, g->color.b * brightness, g->color.a * opacity};
        };
        for (engine::Image* i : images) keep(i);
        for (engine::Text* t : texts) keep(t);
    } else {
        for (Tinted& t : tinted_)
            if (engine::Graphic* g = t.graphic.get()) g->color = t.original;
        tinted_.clear();
    }
    greyed_ = grey;
}

void DisabledLook::reflect(engine::Reflector& r) {
    r.field("brightness", brightness);
    r.field("opacity", opacity);
    bool g = greyed_;
    r.field("greyed", g);
}

}  // namespace game::art
