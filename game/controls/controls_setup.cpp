// The controls' scene objects: SwipeEffect in SwipeControl; in JoystickControl the widget (base image
// with the knob as its first child, pivot at its bottom-left corner), its JoystickController and the
// idle glow behind it (touchBG).
#include "game/controls/controls_setup.hpp"

#include "engine/automation/console.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/sprite_names.hpp"
#include "game/controls/gun_model_upright.hpp"
#include "game/controls/joystick_controller.hpp"
#include "game/controls/swipe_effect.hpp"
#include "game/scenes/battle_scene.hpp"
#include "game/scenes/orientation_place.hpp"
#include "game/scenes/ui_builders.hpp"

namespace game::controls {

namespace {

using engine::Vec2;

// Canvas units: bottom-left, clear of the bullet and skill buttons in the other corner.
constexpr float kWidget = 300;
constexpr float kKnob = 132;
constexpr float kGlow = 380;
constexpr float kMargin = 56;

ui::Place widgetPlace(float bottom) { return {{0, 0}, {kMargin, bottom}, {kWidget, kWidget}, {0, 0}}; }
ui::Place glowPlace(float bottom) {
    const float inset = (kGlow - kWidget) / 2;
    return {{0, 0}, {kMargin - inset, bottom - inset}, {kGlow, kGlow}, {0, 0}};
}

void buildJoystick(BattleSceneRefs& refs) {
    engine::Transform& parent = refs.joystickControl->transform();
    // Portrait leaves room under the thumb; landscape sits lower, the canvas is shorter there.
    const float portraitBottom = kMargin + 60, landscapeBottom = kMargin;

    engine::Image& glow = ui::image(parent, "TouchBG", glowPlace(portraitBottom), {1, 1, 1, 0.28f}, art::sprite::kJoystickBase);
    glow.raycastTarget = false;
    glow.preserveAspect = true;
    ui::placeByOrientation(glow.gameObject(), glowPlace(portraitBottom), glowPlace(landscapeBottom));

    engine::Image& base = ui::image(parent, "Joystick", widgetPlace(portraitBottom), {1, 1, 1, 0.9f}, art::sprite::kJoystickBase);
    base.preserveAspect = true;
    ui::placeByOrientation(base.gameObject(), widgetPlace(portraitBottom), widgetPlace(landscapeBottom));
    engine::Image& knob = ui::image(base.transform(), "Knob", {{0.5f, 0.5f}, {0, 0}, {kKnob, kKnob}}, {1, 1, 1, 1},
                                    art::sprite::kJoystickKnob);
    knob.preserveAspect = true;
    knob.raycastTarget = false;

    auto* js = base.gameObject().addComponent<JoystickController>();
    js->touchBG = &glow.gameObject();
    js->downRotateLimit = js->downRotateLimitLandspace = kJoystickPitchMin;
    js->upRotateLimit = js->upRotateLimitLandspace = kJoystickPitchMax;
    js->RotYMin = js->RotYMinLandspace = kJoystickYawMin;
    js->RotYMax = js->RotYMaxLandspace = kJoystickYawMax;
}

void buildControls(BattleSceneRefs& refs) {
    refs.swipeControl->addComponent<SwipeEffect>();
    buildJoystick(refs);
    if (engine::Transform* model = refs.gun->transform().find("GunModel")) keepGunModelUpright(model->gameObject());
}

}  // namespace

namespace {
// The operations scene data may bind, callable from the automation script too.
void exposeOperations() {
    using engine::console::Args;
    auto plain = [](const char* name, void (JoystickController::*op)()) {
        engine::console::expose<JoystickController>(name, [op](JoystickController& c, const Args& a) -> nlohmann::json {
            engine::console::expectArgCount(a, 0);
            (c.*op)();
            return nullptr;
        });
    };
    plain("JoystickExecuted", &JoystickController::JoystickExecuted);
    plain("RotationLimit", &JoystickController::RotationLimit);
}
}  // namespace

void registerControls() {
    addBattleSceneExtension("controls", buildControls);
    exposeOperations();
}

}  // namespace game::controls
