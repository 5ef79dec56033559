// The slow-time tint and the storm's weather.
#include "game/art/skill_weather.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_components.hpp"
#include "engine/render/scene_lighting.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/core/battle_manager.hpp"

namespace game::art {

namespace {

using engine::Color;

// t is not clamped, so callers keep it within 0 to 1; alpha is blended along with the colour.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The storm's light: a low slate sky, a cold dim sun.
constexpr Color kStormSky{0.16f, 0.18f, 0.24f, 1};
constexpr Color kStormGround{0.09f, 0.09f, 0.11f, 1};
constexpr Color kStormFog{0.20f, 0.22f, 0.27f, 1};
constexpr Color kStormSkyTop{0.07f, 0.08f, 0.12f, 1};
constexpr Color kStormSun{0.62f, 0.70f, 0.85f, 1};
constexpr float kStormSunShare = 0.3f;   // of the normal sun's intensity
constexpr Color kFlashLight{0.85f, 0.9f, 1.0f, 1};
constexpr Color kRain{0.72f, 0.8f, 0.92f, 0.38f};
constexpr engine::Vec2 kStreakSize{3, 64};  // canvas units
// A full flash is gone in 1/7 s, about 0.14 s, well inside the shortest gap of 0.5 s between two
// strikes.
constexpr float kFlashDecay = 7;   // per game second
constexpr float kFlashAlpha = 0.5f;

// Moves value toward target by at most amount and never past it. It lands exactly on the target,
// which the tests against 0 below depend on.
float step(float value, float target, float amount) {
    return value < target ? std::min(target, value + amount) : std::max(target, value - amount);
}

}  // namespace

// Both images begin at zero alpha, so no full-strength tint shows before the first update.
void SlowTimeTint::start() {
    if (auto* img = gameObject().getComponent<engine::Image>()) img->color = {color.r, color.g, color.b, 0};
    if (engine::Image* e = edge.get()) e->color = {edgeColor.r, edgeColor.g, edgeColor.b, 0};
}

void SlowTimeTint::update() {
    const bool slowed = BattleManager::Instance && BattleManager::Instance->slowTimeSkillActive;
    // Unscaled time keeps the fade equally long while the game itself is slowed. With fadeSeconds
    // 0.5 and a 0.05 s frame the step is 0.1; a fadeSeconds of zero or less jumps all the way in
    // one update.
    const float speed = fadeSeconds > 0 ? engine::Time::unscaledDeltaTime() / fadeSeconds : 1.0f;
    strength_ = step(strength_, slowed ? 1.0f : 0.0f, speed);
    if (auto* img = gameObject().getComponent<engine::Image>()) {
        img->color = {color.r, color.g, color.b, color.a * strength_};
        img->setEnabled(strength_ > 0);
    }
    if (engine::Image* e = edge.get()) {
        e->color = {edgeColor.r, edgeColor.g, edgeColor.b, edgeColor.a * strength_};
        e->setEnabled(strength_ > 0);
    }
}

void SlowTimeTint::reflect(engine::Reflector& r) {
    float s = strength_;
    r.field("strength", s);
}

void HealGlow::start() { show(); }

// A heal during a running glow restarts it at full strength; glows don't add up.
void HealGlow::glow() {
    strength_ = 1;
    show();
}

void HealGlow::update() {
    if (strength_ <= 0) return;
    // The update that reaches zero still calls show(), which disables the image; after that the
    // early return leaves it alone.
    strength_ = std::max(0.0f, strength_ - (seconds > 0 ? engine::Time::unscaledDeltaTime() / seconds : 1.0f));
    show();
}

void HealGlow::show() {
    if (auto* img = gameObject().getComponent<engine::Image>()) {
        img->color = {color.r, color.g, color.b, color.a * strength_};
        img->setEnabled(strength_ > 0);
    }
}

void HealGlow::reflect(engine::Reflector& r) {
    float s = strength_;
    r.field("strength", s);
}

// A linear congruential step. The low 8 bits, the least random in such a generator, are dropped;
// with 32-bit state the remaining 24 fit a float exactly, so the result stays below 1.
float StormWeather::next01() {
    rng_ = rng_ * 1664525u + 1013904223u;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void StormWeather::start() {
    engine::GameObject* layer = rainLayer.get();
    if (!layer) return;
    for (int i = 0; i < streaks; ++i) {
        engine::GameObject* o = world().createObject("RainStreak", &layer->transform());
        auto* rt = o->addComponent<engine::RectTransform>();
        rt->sizeDelta = kStreakSize;
        auto* img = o->addComponent<engine::Image>();
        img->color = kRain;
        img->raycastTarget = false;
        // Images and rain entries are added in pairs, so one index serves both lists in
        // moveRain().
        streakImages_.emplace_back(img);
        rain_.push_back({{next01(), next01()}, 1.6f + 1.2f * next01()});
    }
    layer->setActive(false);
}

void StormWeather::begin(float seconds) {
    // The normal light is read only when no storm is running or fading. Captured midway, the
    // darkened colours would become the base and the field would never get bright again.
    if (left_ <= 0 && darkness_ <= 0) captureBase();
    // A second call extends the storm but never shortens it: with 3 s left, begin(5) gives 5 and
    // begin(2) leaves 3.
    left_ = std::max(left_, seconds);
    if (nextFlash_ <= 0) nextFlash_ = 0.15f;
}

void StormWeather::captureBase() {
    engine::GameObject* o = lightObject.get();
    if (!o) return;
    if (auto* env = o->getComponent<engine::SceneLighting>()) {
        base_.ambientSky = env->ambientSky;
        base_.ambientGround = env->ambientGround;
        base_.fogColor = env->fogColor;
        base_.skyTop = env->skyTop;
    }
    if (auto* sun = o->getComponent<engine::Light>()) {
        base_.sun = sun->color;
        base_.sunIntensity = sun->intensity;
    }
    captured_ = true;
}

void StormWeather::update() {
    const float dt = engine::Time::deltaTime();
    // Tested before darkness_ moves, so the update that brings it to 0 still runs to the end,
    // putting back the base light and hiding the rain.
    if (left_ <= 0 && darkness_ <= 0) return;
    left_ = std::max(0.0f, left_ - dt);
    const float ease = easeSeconds > 0 ? dt / easeSeconds : 1.0f;
    darkness_ = step(darkness_, left_ > 0 ? 1.0f : 0.0f, ease);
    if (left_ > 0) {
        nextFlash_ -= dt;
        if (nextFlash_ <= 0) {
            flash_ = 1;
            // The next strike comes 0.5 to 2.1 s later.
            nextFlash_ = 0.5f + 1.6f * next01();
        }
    }
    flash_ = std::max(0.0f, flash_ - kFlashDecay * dt);
    applyLight();
    moveRain(dt);
}

// Blends from the captured base each time, not from the current light, so the darkening doesn't
// build up over frames and darkness 0 gives the base back.
void StormWeather::applyLight() {
    engine::GameObject* o = lightObject.get();
    if (o && captured_) {
        const float d = darkness_;
        const float lit = flash_ * darkness_;  // a flash lights the dark field for a blink
        if (auto* env = o->getComponent<engine::SceneLighting>()) {
            env->ambientSky = mix(mix(base_.ambientSky, kStormSky, d), kFlashLight, lit * 0.8f);
            env->ambientGround = mix(base_.ambientGround, kStormGround, d);
            env->fogColor = mix(mix(base_.fogColor, kStormFog, d), kFlashLight, lit * 0.5f);
            env->skyTop = mix(mix(base_.skyTop, kStormSkyTop, d), kFlashLight, lit * 0.6f);
        }
        if (auto* sun = o->getComponent<engine::Light>()) {
            sun->color = mix(base_.sun, kStormSun, d);
            // Full darkness leaves 0.3 of the base intensity, half darkness 0.65.
            sun->intensity = base_.sunIntensity * (1 - (1 - kStormSunShare) * d);
        }
    }
    if (engine::Image* img = flash.get()) {
        img->color = {1, 1, 1, kFlashAlpha * flash_ * darkness_};
        img->setEnabled(flash_ * darkness_ > 0);
    }
}

void StormWeather::moveRain(float dt) {
    engine::GameObject* layer = rainLayer.get();
    if (!layer) return;
    layer->setActive(darkness_ > 0);
    if (darkness_ <= 0) return;
    for (size_t i = 0; i < rain_.size() && i < streakImages_.size(); ++i) {
        Streak& s = rain_[i];
        // Slanted a little, falling faster than the eye follows.
        s.at.y -= s.speed * dt;
        s.at.x -= 0.08f * s.speed * dt;
        if (s.at.y < -0.05f) {
            // Streaks drift left by about 0.09 during a fall, so some start beyond the right edge
            // to keep that side filled.
            s.at = {next01() * 1.1f, 1.05f};
            s.speed = 1.6f + 1.2f * next01();
        }
        engine::Image* img = streakImages_[i].get();
        if (!img) continue;
        img->color = {kRain.r, kRain.g, kRain.b, kRain.a * darkness_};
        if (auto* rt = img->gameObject().getComponent<engine::RectTransform>()) rt->setAnchors(s.at, s.at);
    }
}

// Darkness and time left are passed as copies, but streaks is the field itself. start() reads it
// once, so a later change adds or removes no streaks.
void StormWeather::reflect(engine::Reflector& r) {
    float d = darkness_, left = left_;
    r.field("darkness", d);
    r.field("secondsLeft", left);
    r.field("streaks", streaks);
}

}  // namespace game::art
