// The about panel: the studio's texts and its web address, privacy and terms pages opened in the browser.
#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class Text;
}

namespace game {

// The studio's addresses (settings of the game). Only http and https addresses are ever opened.
inline constexpr const char* kStudioSiteUrl = "https://bonesiege.games";
inline constexpr const char* kPrivacyPolicyUrl = "https://bonesiege.games/privacy";
inline constexpr const char* kTermsOfServiceUrl = "https://bonesiege.games/terms";

class UIAboutUs : public engine::Component {
    BS_COMPONENT(UIAboutUs)
public:
    engine::Handle<engine::Text> AboutUsHeaderText;
    engine::Handle<engine::Text> AboutText;
    engine::Handle<engine::Text> SiteLinkText;
    engine::Handle<engine::Text> PrivacyPolicyText;
    engine::Handle<engine::Text> TermOfServicesText;
    std::string SiteURL = kStudioSiteUrl;
    std::string PrivacyURL = kPrivacyPolicyUrl;
    std::string TermsURL = kTermsOfServiceUrl;

    void SetCloseButton();
    // The web-address, privacy and terms buttons: the address in the browser (an address that is not
    // http or https is refused by the opener and logged).
    void SetUrl();
    void SetPrivacyUrl();
    void SetTermsUrl();

    void awake() override;
    void start() override;
    void reflect(engine::Reflector& r) override;

private:
    void SetLanguage();
};

}  // namespace game
