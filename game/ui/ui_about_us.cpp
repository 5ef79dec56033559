// The about panel.
#include "game/ui/ui_about_us.hpp"

#include "engine/app/log.hpp"
#include "engine/app/services.hpp"
#include "engine/app/url_opener.hpp"
#include "engine/ui/widgets.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/ui/language_manager.hpp"

namespace game {

// Filled on creation too, so the frame the panel opens in already shows its texts; before the first frame
// they are filled again, after anything that changed the language in between.
void UIAboutUs::awake() { SetLanguage(); }
void UIAboutUs::start() { SetLanguage(); }

void UIAboutUs::SetLanguage() {
    LanguageManager* lang = LanguageManager::Instance;
    if (!lang) return;
    const std::pair<const engine::Handle<engine::Text>*, const std::string*> texts[] = {
        {&AboutUsHeaderText, &lang->AboutUsHeaderText}, {&AboutText, &lang->AboutText},
        {&SiteLinkText, &lang->SiteLinkText},           {&PrivacyPolicyText, &lang->PrivacyPolicyText},
        {&TermOfServicesText, &lang->TermOfServicesText},
    };
    for (auto& [text, value] : texts)
        if (*text) (*text)->text = *value;
}

void UIAboutUs::SetCloseButton() {
    if (MenuManager* menu = MenuManager::Instance) menu->UIDestroyPrefabTransform();
}

namespace {
// The addresses are fields scene data may change: anything but an http or https address is refused
// here, whichever opener the app has installed.
void openInBrowser(const std::string& url) {
    if (!engine::isOpenableUrl(url)) {
        engine::log::warn("about: refused to open '" + url + "': only http and https addresses are opened");
        return;
    }
    engine::services().openUrl(url);
}
}  // namespace

void UIAboutUs::SetUrl() { openInBrowser(SiteURL); }
void UIAboutUs::SetPrivacyUrl() { openInBrowser(PrivacyURL); }
void UIAboutUs::SetTermsUrl() { openInBrowser(TermsURL); }

void UIAboutUs::reflect(engine::Reflector& r) {
    r.ref("AboutUsHeaderText", AboutUsHeaderText);
    r.ref("AboutText", AboutText);
    r.ref("SiteLinkText", SiteLinkText);
    r.ref("PrivacyPolicyText", PrivacyPolicyText);
    r.ref("TermOfServicesText", TermOfServicesText);
    r.field("SiteURL", SiteURL);
    r.field("PrivacyURL", PrivacyURL);
    r.field("TermsURL", TermsURL);
}

}  // namespace game
