// Layout and bindings of the about panel.
#include "game/scenes/about_panel.hpp"

#include <functional>
#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/sprite_names.hpp"
#include "game/scenes/orientation_place.hpp"
#include "game/scenes/panel_parts.hpp"
#include "game/ui/ui_about_us.hpp"

namespace game::panels {

namespace {
using engine::Vec2;
constexpr engine::Color kBody{0.98f, 0.95f, 0.88f, 1};
// Canvas units. On a portrait canvas about 1000 wide, 960 leaves some 20 free on each side.
constexpr Vec2 kPortraitSize{960, 820};
constexpr Vec2 kLandscapeSize{1400, 640};

// The listener holds a handle, not a reference, so a click that comes after the component is gone
// does nothing.
void bind(engine::Button& b, engine::Handle<UIAboutUs> h, std::function<void(UIAboutUs&)> action) {
    b.onClick.addListener([h, action] {
        if (h) action(*h);
    });
}
}  // namespace

engine::TemplateRef makeAboutPanel() {
    auto t = std::make_shared<engine::Template>();
    t->name = "AboutUsPanel";
    // Runs for each panel built from the template and captures nothing, so each gets its own
    // widgets and its own UIAboutUs.
    t->build = [](engine::GameObject& root) {
        // Modal without dimming: the figures dance in full colour above it.
        panelWindow(root, kPortraitSize, false);
        // Over the sky, clear of the king and the figures around him.
        ui::placeByOrientation(root, {{0.5f, 1}, {0, -40}, kPortraitSize, {0.5f, 1}},
                               {{0.5f, 1}, {0, -30}, kLandscapeSize, {0.5f, 1}});
        engine::Transform& p = root.transform();
        // Added before the widgets, because the code below stores their texts in it and the
        // buttons bind to its handle.
        auto* a = root.addComponent<UIAboutUs>();
        engine::Handle<UIAboutUs> h = a;

        // Each element has a place on a tall screen and one on a wide one: a column, or the three
        // addresses in one row.
        auto placed = [](engine::GameObject& o, const ui::Place& portrait, const ui::Place& landscape) {
            ui::placeByOrientation(o, portrait, landscape);
        };
        // One place serves both orientations: centred at the top and 760 wide, it fits either
        // panel width.
        const ui::Place header{{0.5f, 1}, {0, -30}, {760, 96}, {0.5f, 1}};
        a->AboutUsHeaderText = &label(p, "AboutUsHeaderText", header, 68);
        // Offsets run down from the panel's top edge. In portrait the text covers 135 to 395, the
        // site button 405 to 515 and the two buttons below it 530 to 630.
        const ui::Place textPortrait{{0.5f, 1}, {0, -135}, {860, 260}, {0.5f, 1}};
        a->AboutText = &ui::text(p, "AboutText", textPortrait, "", 44, kBody);
        placed(a->AboutText->gameObject(), textPortrait, {{0.5f, 1}, {0, -125}, {1280, 220}, {0.5f, 1}});

        const ui::Place sitePortrait{{0.5f, 1}, {0, -405}, {760, 110}, {0.5f, 1}};
        engine::Button& site = captionButton(p, "SiteLinkButton", sitePortrait, art::ButtonLook::Secondary, art::sprite::kIconGlobe);
        // The landscape row, measured from the panel's centre: site -620 to 20, privacy 40 to 340,
        // terms 360 to 660, so the gaps are 20 and the row stays inside the half width of 700. The
        // site button is 10 taller and starts 5 higher, which puts all three on one centre line.
        placed(site.gameObject(), sitePortrait, {{0.5f, 1}, {-300, -365}, {640, 110}, {0.5f, 1}});
        a->SiteLinkText = &captionOf(site);
        bind(site, h, [](UIAboutUs& u) { u.SetUrl(); });

        // In portrait the pair spans -385 to -15 and 15 to 385, nearly the width of the site
        // button above.
        const ui::Place privacyPortrait{{0.5f, 1}, {-200, -530}, {370, 100}, {0.5f, 1}};
        const ui::Place termsPortrait{{0.5f, 1}, {200, -530}, {370, 100}, {0.5f, 1}};
        engine::Button& privacy = captionButton(p, "PrivacyPolicyButton", privacyPortrait, art::ButtonLook::Secondary);
        engine::Button& terms = captionButton(p, "TermOfServicesButton", termsPortrait, art::ButtonLook::Secondary);
        placed(privacy.gameObject(), privacyPortrait, {{0.5f, 1}, {190, -370}, {300, 100}, {0.5f, 1}});
        placed(terms.gameObject(), termsPortrait, {{0.5f, 1}, {510, -370}, {300, 100}, {0.5f, 1}});
        a->PrivacyPolicyText = &captionOf(privacy);
        a->TermOfServicesText = &captionOf(terms);
        bind(privacy, h, [](UIAboutUs& u) { u.SetPrivacyUrl(); });
        bind(terms, h, [](UIAboutUs& u) { u.SetTermsUrl(); });

        // Anchored to the bottom edge, so one place suits both heights. Its top lies 132 above
        // that edge: 688 down in portrait and 508 in landscape, below the address buttons, which
        // end at 630 and 475.
        engine::Button& close = iconButton(p, "CloseButton", {{0.5f, 0}, {0, 28}, {280, 104}, {0.5f, 0}},
                                           art::ButtonLook::Secondary, art::sprite::kIconClose, 0.2f);
        bind(close, h, [](UIAboutUs& u) { u.SetCloseButton(); });
    };
    return t;
}

}  // namespace game::panels
