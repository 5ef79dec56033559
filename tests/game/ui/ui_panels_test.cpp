// The controller-choice, about and score panels, and the dancing figures.
#include "engine/animation/animator.hpp"
#include "engine/ui/event_system.hpp"
#include "game/ui/ui_about_us.hpp"
#include "game/ui/ui_about_us_dancing.hpp"
#include "game/ui/ui_first_select_controllers.hpp"
#include "tests/game/ui/ui_scene_fixture.hpp"

namespace {

// Leaves start() to each test, because the stored settings decide what the first frames show and
// so must be in place before the scene is built.
class ControllerChoiceTest : public testing_support::UiSceneTest {
protected:
    std::string at(const std::string& child) { return panelPath("ChooseControllerPanel") + "/" + child; }
};

TEST_F(ControllerChoiceTest, TheFirstStartAsksInTheSavedLanguageAndAJoystickChoiceIsKept) {
    // Stored ahead of start(), whose two frames settle the language; a later change would miss the
    // panel's first fill.
    prefs().setString("language", "fr");
    start();
    ASSERT_TRUE(find(panelPath("ChooseControllerPanel"))) << "opened while SettingController is 3";
    EXPECT_EQ(textOf(at("HeaderText")), "Réglages") << "copied after the language's first fill";
    EXPECT_EQ(textOf(at("ChooseYourControllerText")), "Choisissez votre manette");
    EXPECT_EQ(textOf(at("SwipeButton/Text")), "Toucher du doigt");
    press(at("JoystickButton"));
    EXPECT_EQ(prefs().getInt("SettingController"), 1);
    EXPECT_EQ(prefs().getInt("SettingTEMPORARYController"), 1);
    EXPECT_FALSE(menu().SwipeActive);
    EXPECT_TRUE(menu().JoystickControl->activeSelf());
    // The panel is looked for again after a full frame, since the press alone is not expected to
    // have removed it yet.
    frames(1);
    EXPECT_FALSE(find(panelPath("ChooseControllerPanel")));
}

TEST_F(ControllerChoiceTest, OnceChosenItDoesNotAppearAtTheNextStart) {
    prefs().setString("FIRSTTIME", "1");
    // 0 differs from the 3 that makes the panel open, so it counts as a choice already made.
    prefs().setInt("SettingController", 0);
    start();
    EXPECT_FALSE(find(panelPath("ChooseControllerPanel")));
}

TEST_F(ControllerChoiceTest, ClosingWithoutAChoiceKeepsTheMarkerAndLeavesTheMenuUsable) {
    start();
    // The card leaves the play button free: the press reaches it, not the card.
    const engine::Rect play = find("Canvas/SafeArea/MenuCanvas/PlayButton")->getComponent<engine::RectTransform>()->screenRect();
    engine::GameObject* hit = world.eventSystem().raycast(play.center());
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name, "PlayButton");
    press(at("CloseButton"));
    frames(1);
    EXPECT_FALSE(find(panelPath("ChooseControllerPanel")));
    // The test stored no controller itself, so the 3 comes from the start. Leaving it there means
    // that the question is still open after a plain close.
    EXPECT_EQ(prefs().getInt("SettingController"), 3);
}

class AboutPanelTest : public testing_support::UiSceneTest {
protected:
    // The language and the address handler go in before start(), so the scene is built with both.
    // The handler notes each address and reports success, which keeps a test run from launching a
    // browser.
    void SetUp() override {
        prefs().setString("language", "it");
        world.services().setUrlHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        start();
        open(game::UIPrefabNames::AboutUs);
    }
    std::string at(const std::string& child) { return panelPath("AboutUsPanel") + "/" + child; }
    // Addresses in the order they were asked for; it stays empty if the handler was not reached.
    std::vector<std::string> opened;
};

TEST_F(AboutPanelTest, ShowsTheTextsOfTheLanguageAndOpensTheStudiosAddresses) {
    EXPECT_EQ(textOf(at("AboutUsHeaderText")), "Riguardo a noi");
    EXPECT_NE(textOf(at("AboutText")).find("Bone Siege Games"), std::string::npos);
    EXPECT_EQ(textOf(at("SiteLinkButton/Text")), game::kStudioSiteUrl);
    EXPECT_EQ(textOf(at("PrivacyPolicyButton/Text")), "Vita Privata");
    EXPECT_EQ(textOf(at("TermOfServicesButton/Text")), "Termini di Servizio");
    press(at("SiteLinkButton"));
    press(at("PrivacyPolicyButton"));
    press(at("TermOfServicesButton"));
    // Comparing the whole list also proves the order and that each press asked for exactly one
    // address.
    EXPECT_EQ(opened, (std::vector<std::string>{game::kStudioSiteUrl, game::kPrivacyPolicyUrl, game::kTermsOfServiceUrl}));
}

TEST_F(AboutPanelTest, AnAddressThatIsNotHttpIsNeverOpened) {
    auto* about = find(panelPath("AboutUsPanel"))->getComponent<game::UIAboutUs>();
    // One case each of a local file scheme, a script scheme, no scheme at all, and a web scheme
    // with no host after it.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "bonesiege.games", "https://"}) {
        about->SiteURL = bad;
        about->SetUrl();
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(AboutPanelTest, TheFiguresDanceWhileTheAboutPanelIsOpen) {
    ASSERT_TRUE(menu().DancePivotParent->activeSelf());
    std::vector<game::UIAboutUsDancing*> dancers;
    menu().DancePivotParent->getComponentsInChildren(dancers);
    // Without this the loop below would pass with no figure to check.
    ASSERT_GE(dancers.size(), 1u);
    frames(2);
    for (game::UIAboutUsDancing* d : dancers) {
        const std::string state = d->gameObject().getComponent<engine::Animator>()->currentState();
        // The trigger's name is compared with the state's name, so the two must stay equal in the
        // animator: a figure whose flags give "Samba" has to be in state "Samba".
        EXPECT_EQ(state, game::UIAboutUsDancing::danceTrigger(d->danceSelect));
    }
    press(at("CloseButton"));
    EXPECT_FALSE(menu().DancePivotParent->activeSelf());
}

// Flags are read from index 0 upwards and a missing one counts as unset. {false, true} stops at
// index 1 and gives "HipHop", while an empty list falls through to "Twist".
TEST(DanceTriggerTest, TheFirstSetFlagChoosesTheDance) {
    using game::UIAboutUsDancing;
    struct Case {
        std::vector<bool> select;
        const char* trigger;
    } cases[] = {
        {{true, true, true}, "ArmHipHop"}, {{false, true, true}, "HipHop"}, {{false, false, true}, "Samba"},
        {{false, false, false}, "Twist"},  {{}, "Twist"},                   {{false, true}, "HipHop"},
    };
    for (const Case& c : cases) EXPECT_STREQ(UIAboutUsDancing::danceTrigger(c.select), c.trigger);
}

TEST_F(AboutPanelTest, PlayDanceChangesTheDanceTheFlagsChoose) {
    auto* d = menu().DancePivotParent->getComponentInChildren<game::UIAboutUsDancing>();
    ASSERT_NE(d, nullptr);
    // The figure is already dancing by now, so the new flags have no effect until PlayDance()
    // reads them, and the animator needs one more frame to change state.
    d->danceSelect = {false, false, false};
    d->PlayDance();
    frames(1);
    EXPECT_EQ(d->gameObject().getComponent<engine::Animator>()->currentState(), "Twist");
}

}  // namespace
