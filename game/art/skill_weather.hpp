// The looks that follow the skills over the battlefield: a cool tint while time is slowed, and the
// storm's weather (a dark sky, rain streaks over the view, lightning flashes).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/math/vec.hpp"

namespace engine {
class GameObject;
class Image;
class Light;
class SceneLighting;
}  // namespace engine

namespace game::art {

// On a full-screen image under the battle buttons: fades in while BattleManager.slowTimeSkillActive,
// out after, at real-time pace (the slowed game time would drag the fade).
class SlowTimeTint : public engine::Component {
    BS_COMPONENT(SlowTimeTint)
public:
    engine::Color color{0.32f, 0.58f, 1.0f, 0.16f};      // the wash over the whole view; alpha at full strength
    engine::Handle<engine::Image> edge;                  // the vignette frame over the wash
    engine::Color edgeColor{0.18f, 0.42f, 0.95f, 0.75f};
    float fadeSeconds = 0.35f;                       // real seconds from clear to full

    float strength() const { return strength_; }  // 0 clear .. 1 full
    void start() override;
    void update() override;
    void reflect(engine::Reflector& r) override;

private:
    float strength_ = 0;
};

// On an image over the health bar: a green glow that fades after each pot drunk, at real-time pace.
class HealGlow : public engine::Component {
    BS_COMPONENT(HealGlow)
public:
    engine::Color color{0.55f, 1.0f, 0.55f, 0.75f};  // alpha at the start of the glow
    float seconds = 0.7f;                           // real seconds to fade out

    void glow();
    float strength() const { return strength_; }
    void start() override;
    void update() override;
    void reflect(engine::Reflector& r) override;

private:
    void show();
    float strength_ = 0;
};

// The storm's weather. begin(seconds) darkens the sky and the sun, lets rain fall over the view and
// flashes lightning for that many game seconds, then everything eases back to the normal light.
class StormWeather : public engine::Component {
    BS_COMPONENT(StormWeather)
public:
    engine::Handle<engine::GameObject> lightObject;  // the sun, with the scene's SceneLighting
    engine::Handle<engine::GameObject> rainLayer;    // stretched UI element; the streaks are made in it
    engine::Handle<engine::Image> flash;             // full-screen white image for the lightning
    int streaks = 90;
    float easeSeconds = 0.8f;  // game seconds to darken and to clear again

    void begin(float seconds);
    float darkness() const { return darkness_; }  // 0 normal .. 1 full storm
    float secondsLeft() const { return left_; }

    void start() override;
    void update() override;
    void reflect(engine::Reflector& r) override;

private:
    struct Base {
        engine::Color ambientSky, ambientGround, fogColor, skyTop, sun;
        float sunIntensity = 1;
    };
    struct Streak {
        engine::Vec2 at;   // fraction of the view
        float speed = 1;   // views per second
    };
    float next01();
    void captureBase();
    void applyLight();
    void moveRain(float dt);

    std::vector<Streak> rain_;
    std::vector<engine::Handle<engine::Image>> streakImages_;
    Base base_;
    bool captured_ = false;
    float left_ = 0;
    float darkness_ = 0;
    float flash_ = 0;        // 0..1, decays fast
    float nextFlash_ = 0;    // game seconds to the next flash
    uint32_t rng_ = 0x5eed5u;  // its own stream: the looks never move the game's random numbers
};

}  // namespace game::art
