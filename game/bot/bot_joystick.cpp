// The bot's joystick aiming: it puts a thumb down on open ground (which starts the automatic fire),
// slides it toward the offset that turns the gun onto the nearest enemy at a thumb's pace, and lifts
// it when nothing is left to shoot or a button needs the finger.
#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/portable_math.hpp"
#include "engine/ui/event_system.hpp"
#include "game/bot/bot.hpp"
#include "game/controls/joystick_controller.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/battle_values.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/weapons/bullet_manager.hpp"

namespace game::bot {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

JoystickController* joystickOf() {
    MenuManager* menu = MenuManager::Instance;
    GameObject* control = menu ? menu->JoystickControl.get() : nullptr;
    return control ? control->getComponentInChildren<JoystickController>() : nullptr;
}

}  // namespace

bool Bot::joystickMode() const {
    const MenuManager* menu = MenuManager::Instance;
    return menu && !menu->SwipeActive && joystickOf();
}

bool Bot::startJoystickDrag() {
    JoystickController* js = joystickOf();
    Vec3 aim;
    if (!js || !nearestVisibleEnemy(aim, false)) return false;
    // Open ground a little under the middle of the screen: no button there, room to slide every way.
    const Vec2 at{engine::screen::width() * 0.5f, engine::screen::height() * 0.42f};
    if (world_.eventSystem().isPointerOverUI(at)) return false;
    press(at);
    holding_ = false;  // the drag lets go by itself, not after one frame
    dragging_ = true;
    dragStart_ = finger_ = at;
    dragStartYaw_ = js->dragYaw();
    dragStartPitch_ = js->dragPitch();
    return true;
}

bool Bot::steerJoystick(float realDeltaSeconds) {
    if (!inBattle() || summary_.died) return false;
    BulletManager* gun = gunOf();
    if (gun && gun->nextBulletName != BulletNames::None) return false;  // the finger goes to the offer
    if (gun && gun->automaticFireHeld()) summary_.fireHeldSeconds += realDeltaSeconds;
    Vec3 aim;
    GameObject* enemy = nearestVisibleEnemy(aim, false);
    GameObject* gunObject = BattleManager::Instance->bulletManager.get();
    if (!enemy || !gunObject) return false;
    if (target_.get() != enemy) {
        target_ = enemy;
        targetSince_ = now_;
    }
    if (now_ - targetSince_ < settings_.reactionSeconds) return true;

    // The gun's aim for that point: yaw read back around 180 (toward -Z), pitch positive downward.
    const Vec3 d = (aim - gunObject->transform().position()).normalized();
    const float yaw = engine::pmath::atan2(d.x, d.z) * engine::mathf::kRad2Deg;
    const float pitch = -engine::pmath::asin(std::clamp(d.y, -1.0f, 1.0f)) * engine::mathf::kRad2Deg;
    float wantYaw = yaw - 180;  // the joystick's accumulated yaw is the read-back yaw less 180
    while (wantYaw > 180) wantYaw -= 360;
    while (wantYaw <= -180) wantYaw += 360;
    const float wantPitch = 180 - pitch;  // and its pitch 180 less the gun's

    const BattleValues* v = BattleValues::Instance;
    const bool wide = BattleManager::Instance->deviceOrientationLandscape;
    const float widthSpeed = v ? (wide ? v->landspaceWidthJoystickSpeed : v->portraitWidthJoystickSpeed) : 180;
    const float heightSpeed = v ? (wide ? v->landspaceHeightJoystickSpeed : v->portraitHeightJoystickSpeed) : 90;
    const float w = static_cast<float>(engine::screen::width());
    const float h = static_cast<float>(engine::screen::height());
    const Vec2 want{dragStart_.x + (wantYaw - dragStartYaw_) * w / widthSpeed,
                    dragStart_.y + (wantPitch - dragStartPitch_) * h / heightSpeed};
    if (want.x < 0 || want.x > w || want.y < 0 || want.y > h) return false;  // lift and start again

    const Vec2 step = want - finger_;
    const float most = settings_.dragPixelsPerSecond * realDeltaSeconds;
    finger_ = step.length() <= most ? want : finger_ + step.normalized() * most;
    input_.move(finger_);
    return true;
}

}  // namespace game::bot
