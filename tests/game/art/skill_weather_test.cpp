// The skill looks: the storm darkens the light and gives it back exactly, its rain shows only while
// it lasts; the slow-time tint follows the slow time at real-time pace.
#include "game/art/skill_weather.hpp"

#include "engine/render/render_components.hpp"
#include "engine/render/scene_lighting.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/game/combat/combat_fixture.hpp"

namespace {

// Sets up the least the storm needs on top of the combat fixture: one object holding both the
// light and the scene lighting, and a canvas with a rain layer and a flash image. Tests start an
// effect, let frames run, and compare light, colours and enabled flags with values read
// beforehand. The tint and glow tests build their own image and share only the world, the battle
// state and the time scale.
class SkillLooksTest : public testing_support::CombatTest {
protected:
    SkillLooksTest() {
        sun = world.createObject("Directional Light");
        light = sun->addComponent<engine::Light>();
        env = sun->addComponent<engine::SceneLighting>();
        auto* canvas = world.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        canvas->addComponent<engine::RectTransform>()->stretch();
        rain = world.createObject("Rain", &canvas->transform());
        rain->addComponent<engine::RectTransform>()->stretch();
        auto* flashObj = world.createObject("Flash", &canvas->transform());
        flashObj->addComponent<engine::RectTransform>()->stretch();
        flash = flashObj->addComponent<engine::Image>();
        weather = world.createObject("Weather")->addComponent<game::art::StormWeather>();
        weather->lightObject = sun;
        weather->rainLayer = rain;
        weather->flash = flash;
        // The references are set before this frame, so each test body starts with one frame
        // already run on a fully wired storm.
        frames(1);
    }
    // The time scale is static and outlives the world, and the heal glow test leaves it at 0.25;
    // without this reset the next test would run slowed.
    ~SkillLooksTest() override { engine::Time::setTimeScale(1); }

    engine::GameObject* sun = nullptr;
    engine::Light* light = nullptr;
    engine::SceneLighting* env = nullptr;
    engine::GameObject* rain = nullptr;
    engine::Image* flash = nullptr;
    game::art::StormWeather* weather = nullptr;
};

TEST_F(SkillLooksTest, StormDarkensTheFieldWhileItLastsAndGivesTheLightBackExactly) {
    // Read before begin(), while the light is still normal. The colours are later compared with
    // EXPECT_EQ, so a nearly right restore fails.
    const engine::Color sky = env->ambientSky, fog = env->fogColor, top = env->skyTop;
    const float intensity = light->intensity;
    EXPECT_FALSE(rain->activeSelf());
    weather->begin(3);
    // Halfway through the 3 second storm, so the darkening must be complete by then. The later 3
    // seconds end at 4.5, well past the storm.
    seconds(1.5f);
    EXPECT_FLOAT_EQ(weather->darkness(), 1);
    EXPECT_LT(light->intensity, intensity * 0.5f);
    EXPECT_LT(env->skyTop.b, top.b);
    EXPECT_TRUE(rain->activeSelf());
    EXPECT_EQ(rain->transform().childCount(), weather->streaks);
    seconds(3);
    EXPECT_FLOAT_EQ(weather->darkness(), 0);
    EXPECT_EQ(env->ambientSky, sky);
    EXPECT_EQ(env->fogColor, fog);
    EXPECT_EQ(env->skyTop, top);
    EXPECT_FLOAT_EQ(light->intensity, intensity);
    EXPECT_FALSE(rain->activeSelf());
    EXPECT_FALSE(flash->enabled());
}

TEST_F(SkillLooksTest, ASecondStormWhileTheFirstLastsKeepsTheNormalLightAsItsBase) {
    const float intensity = light->intensity;
    weather->begin(2);
    seconds(1);
    weather->begin(2);  // the light is dark now; it must not become the light to return to
    // Five seconds have passed in all, enough for both storms whether the second restarts the
    // clock (ends at 3) or adds to it (ends at 4).
    seconds(4);
    EXPECT_FLOAT_EQ(light->intensity, intensity);
}

TEST_F(SkillLooksTest, SlowTimeTintFollowsTheSlowTimeAtRealTimePace) {
    auto* tintObj = world.createObject("Tint");
    tintObj->addComponent<engine::RectTransform>();
    auto* image = tintObj->addComponent<engine::Image>();
    auto* tint = tintObj->addComponent<game::art::SlowTimeTint>();
    frames(1);
    EXPECT_FALSE(image->enabled());
    battle.slowTimeSkillActive = true;
    engine::Time::setTimeScale(0.25f);
    // The cast drops a part frame, so one is added: a fade of 0.5 s gives 31 frames. Counted in
    // scaled time those would be only about 0.13 s, and the tint would fall short of full
    // strength.
    frames(static_cast<int>(tint->fadeSeconds * 60) + 1);  // real frames
    EXPECT_FLOAT_EQ(tint->strength(), 1);
    EXPECT_TRUE(image->enabled());
    EXPECT_FLOAT_EQ(image->color.a, tint->color.a);
    battle.slowTimeSkillActive = false;
    engine::Time::setTimeScale(1);
    frames(static_cast<int>(tint->fadeSeconds * 60) + 1);
    EXPECT_FLOAT_EQ(tint->strength(), 0);
    EXPECT_FALSE(image->enabled());
}

TEST_F(SkillLooksTest, HealGlowShowsAtADrinkAndFadesInItsRealSeconds) {
    auto* glowObj = world.createObject("Glow");
    glowObj->addComponent<engine::RectTransform>();
    auto* image = glowObj->addComponent<engine::Image>();
    auto* glow = glowObj->addComponent<game::art::HealGlow>();
    frames(1);
    EXPECT_FALSE(image->enabled());
    glow->glow();
    // No frame runs after glow(), so the call itself must enable the image at full alpha.
    EXPECT_TRUE(image->enabled());
    EXPECT_FLOAT_EQ(image->color.a, glow->color.a);
    engine::Time::setTimeScale(0.25f);  // a drink during slow time fades as fast
    frames(static_cast<int>(glow->seconds * 60) + 1);
    EXPECT_FALSE(image->enabled());
}

}  // namespace
