// The look as the battlefield scene puts it together: every sprite it shows is painted, the buttons
// keep the children the game's code reaches by index, the menu and the battle's buttons fit the
// screen in both orientations without covering each other, and the gun's model shows only in battle.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/render/sprite_atlas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/sprites.hpp"
#include "game/combat/combat_setup.hpp"
#include "game/menu/ui_prefab_names.hpp"
#include "tests/game/battle_scene_fixture.hpp"

namespace {

class SceneLookTest : public testing_support::BattleSceneTest {
protected:
    SceneLookTest() { game::combat::registerCombat(world); }

    std::vector<engine::Image*> allImages() {
        std::vector<engine::Image*> out;
        for (engine::GameObject* root : world.rootObjects()) root->getComponentsInChildren(out, true);
        return out;
    }
    std::string pathOf(const engine::GameObject& o) {
        std::string p = o.name;
        for (const engine::Transform* t = o.transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
        return p;
    }
    engine::Rect rectOf(const char* path) {
        engine::GameObject* o = find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->getComponent<engine::RectTransform>()->screenRect() : engine::Rect{};
    }
    void screen(int w, int h) {
        input.state.screenWidth = w;
        input.state.screenHeight = h;
        input.state.orientation = w > h ? engine::DeviceOrientation::LandscapeLeft : engine::DeviceOrientation::Portrait;
        frames(2);
    }
    // Each rect lies on the screen and overlaps none of the others.
    void expectApartOnScreen(const std::vector<const char*>& paths, int w, int h) {
        std::vector<engine::Rect> rects;
        for (const char* p : paths) rects.push_back(rectOf(p));
        for (size_t i = 0; i < rects.size(); ++i) {
            const engine::Rect& a = rects[i];
            EXPECT_GE(a.x, 0) << paths[i] << " at " << w << "x" << h;
            EXPECT_GE(a.y, 0) << paths[i] << " at " << w << "x" << h;
            EXPECT_LE(a.x + a.width, static_cast<float>(w)) << paths[i] << " at " << w << "x" << h;
            EXPECT_LE(a.y + a.height, static_cast<float>(h)) << paths[i] << " at " << w << "x" << h;
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const engine::Rect& b = rects[j];
                const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                                   b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << paths[i] << " covers " << paths[j] << " at " << w << "x" << h;
            }
        }
    }
};

TEST_F(SceneLookTest, EverySpriteTheSceneShowsIsPainted) {
    buildAndSettle();
    menu().PLAY();
    seconds(1);
    menu().UICreatePrefabs(static_cast<int>(game::UIPrefabNames::Score));
    frames(1);
    engine::SpriteAtlas atlas;
    game::art::paintSprites(atlas);
    std::set<std::string> seen;
    for (engine::Image* img : allImages()) {
        if (img->sprite.empty()) continue;
        seen.insert(img->sprite);
        EXPECT_NE(atlas.find(img->sprite), nullptr) << pathOf(img->gameObject()) << " shows '" << img->sprite << "'";
    }
    for (const std::string& option : {menu().selectOptionImage, menu().unSelectOptionImage})
        EXPECT_NE(atlas.find(option), nullptr) << option;
    // The walk saw the menu, the battle's buttons (the bullet kind loaded) and the score panel.
    EXPECT_GE(seen.size(), 15u);
    EXPECT_TRUE(seen.count("bullet_standart"));
}

TEST_F(SceneLookTest, TheButtonsKeepTheChildrenTheGameReachesByIndex) {
    buildAndSettle();
    // The play caption is the play button's "Text".
    engine::Transform* caption = find("Canvas/SafeArea/MenuCanvas/PlayButton")->transform().find("Text");
    ASSERT_NE(caption, nullptr);
    EXPECT_NE(caption->gameObject().getComponent<engine::Text>(), nullptr);
    // The pot count is the text on the pot button's child 0.
    engine::Transform& pot = battle().HealthPotButton->transform();
    ASSERT_GE(pot.childCount(), 1);
    EXPECT_NE(pot.child(0)->gameObject().getComponent<engine::Text>(), nullptr);
    // The next skill is a filled image on the skill button's child 1; the offered one its own image.
    engine::Transform& skill = battle().SkillButton->transform();
    ASSERT_GE(skill.childCount(), 2);
    auto* next = skill.child(1)->gameObject().getComponent<engine::Image>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->type, engine::Image::Type::Filled);
    EXPECT_NE(skill.gameObject().getComponent<engine::Image>(), nullptr);
    // The bullet kind's icon on child 1 lies exactly over the button's own, filled image.
    engine::Transform& bullet = battle().BulletButton->transform();
    ASSERT_GE(bullet.childCount(), 2);
    const engine::Rect own = bullet.gameObject().getComponent<engine::RectTransform>()->screenRect();
    const engine::Rect icon = bullet.child(1)->gameObject().getComponent<engine::RectTransform>()->screenRect();
    EXPECT_FLOAT_EQ(icon.x, own.x);
    EXPECT_FLOAT_EQ(icon.width, own.width);
    EXPECT_FLOAT_EQ(icon.height, own.height);
    EXPECT_EQ(bullet.gameObject().getComponent<engine::Image>()->type, engine::Image::Type::Filled);
}

TEST_F(SceneLookTest, MenuButtonsFitTheScreenApartInBothOrientations) {
    buildAndSettle();
    const std::vector<const char*> menuButtons = {"Canvas/SafeArea/MenuCanvas/PlayButton", "Canvas/SafeArea/MenuCanvas/SettingsButton",
                                                  "Canvas/SafeArea/MenuCanvas/AboutButton", "Canvas/SafeArea/MenuCanvas/ScoreButton",
                                                  "Canvas/SafeArea/MenuCanvas/StoreButton"};
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 2340}, std::pair{1920, 1080}, std::pair{1280, 960}}) {
        screen(w, h);
        expectApartOnScreen(menuButtons, w, h);
    }
    // Turning back puts them where they were.
    screen(540, 960);
    const engine::Rect portrait = rectOf("Canvas/SafeArea/MenuCanvas/StoreButton");
    screen(1920, 1080);
    screen(540, 960);
    EXPECT_FLOAT_EQ(rectOf("Canvas/SafeArea/MenuCanvas/StoreButton").x, portrait.x);
}

TEST_F(SceneLookTest, BattleButtonsAndReadoutsFitTheScreenApartInBothOrientations) {
    buildAndSettle();
    menu().PLAY();
    frames(1);
    const std::vector<const char*> hud = {"Canvas/SafeArea/BattleCanvas/TimerPlate",       "Canvas/SafeArea/BattleCanvas/HealthBar",
                                          "Canvas/SafeArea/BattleCanvas/OptionsButton",    "Canvas/SafeArea/BattleCanvas/HealthPotButton",
                                          "Canvas/SafeArea/BattleCanvas/SkillButtonPlate", "Canvas/SafeArea/BattleCanvas/BulletButtonPlate"};
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 2340}, std::pair{1920, 1080}, std::pair{2400, 1080}}) {
        screen(w, h);
        expectApartOnScreen(hud, w, h);
    }
}

TEST_F(SceneLookTest, TheGunsModelShowsInBattleOnly) {
    buildAndSettle();
    engine::Transform* model = battle().bulletManager->transform().find("GunModel");
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->gameObject().activeSelf()) << "the menu shows the king, not the gun";
    menu().PLAY();
    frames(1);
    EXPECT_TRUE(model->gameObject().activeSelf());
    battle().GameFinish();
    frames(1);
    EXPECT_FALSE(model->gameObject().activeSelf());
}

}  // namespace
