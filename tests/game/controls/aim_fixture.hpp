// A small world for the aiming controls: the camera rig with the gun riding on it (as in the battle
// scene), a gun that fires shots it counts, a pixel-sized canvas with the joystick widget, and the
// stand-in battle and menu managers of the combat fixture.
#pragma once

#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/controls/joystick_controller.hpp"
#include "game/controls/swipe_effect.hpp"
#include "game/weapons/bullet_manager.hpp"
#include "tests/game/combat/combat_fixture.hpp"

namespace testing_support {

// The gun is a child of the rig, so turning the rig carries the gun along with it. The battle's
// start angles are taken after both have been turned. Swipe aiming is switched on here; a fixture
// for another control has to switch it off.
class AimTest : public CombatTest {
protected:
    static constexpr engine::Vec3 kRigStart{359, 180, 0};
    // Pitch 180 with yaw 0 points along -Z, turned over. It is the same orientation as (0, 180,
    // 180), which is the form the transform reads back.
    static constexpr engine::Vec3 kGunStart{180, 0, 0};

    AimTest() {
        input.state.screenWidth = 1080;
        input.state.screenHeight = 1920;
        input.state.orientation = engine::DeviceOrientation::Portrait;
        menu.SwipeActive = true;

        rig = world.createObject("CameraHolder");
        rig->transform().setEulerAngles(kRigStart);
        rig->addComponent<engine::Rigidbody>()->isKinematic = true;
        gunObject = world.createObject("Gun", &rig->transform());
        gunObject->transform().setLocalPosition({0, -0.3f, 0.5f});
        // World angles, set after parenting, so the rig's own (359, 180, 0) does not add to them.
        gunObject->transform().setEulerAngles(kGunStart);
        gunObject->addComponent<engine::Rigidbody>()->isKinematic = true;
        auto* muzzle = world.createObject("Muzzle", &gunObject->transform());
        auto* aim = world.createObject("AimTarget", &gunObject->transform());
        aim->transform().setLocalPosition({0, 0, 25});
        gun = gunObject->addComponent<game::BulletManager>();
        gun->spawnPosition = muzzle;
        gun->target = aim;
        game::BulletData d;
        d.bulletName = game::BulletNames::Standart;
        d.bulletCount = 1;
        // The builder runs for each shot fired and adds one to the count. The lambda shares
        // ownership of the counter instead of holding the fixture's `this`.
        auto counter = shotsFired;
        d.bulletPrefab = makeTemplate("Shot", [counter](engine::GameObject& root) {
            ++*counter;
            root.addComponent<engine::Rigidbody>()->useGravity = false;
        });
        // The current bullet name has to match an entry here. With one entry of one bullet, the
        // shot count equals the number of bursts.
        gun->bulletDatas = {d};
        gun->currentBulletName = game::BulletNames::Standart;

        battle.CameraHolder = rig;
        battle.bulletManager = gunObject;
        // Read back from the transforms, so both must already be turned. An orientation change
        // returns the rig and the gun to these two values.
        battle.startCameraRotation = rig->transform().eulerAngles();
        battle.bulletManagerRotation = gunObject->transform().eulerAngles();

        canvas = world.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        canvas->addComponent<engine::RectTransform>()->stretch();
        // One canvas unit is one screen pixel, so tests press at the same numbers the widgets are
        // laid out with.
        canvas->addComponent<engine::CanvasScaler>()->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
    }

    // The joystick widget: 300 pixels square, its pivot at its bottom-left corner at (100, 100).
    game::JoystickController& addJoystick(engine::Vec2 pivot = {0, 0}) {
        auto* w = world.createObject("Joystick", &canvas->transform());
        auto* rt = w->addComponent<engine::RectTransform>();
        rt->setAnchors({0, 0}, {0, 0});
        rt->pivot = pivot;
        // The position moves with the pivot, so the square covers 100 to 400 on both axes in each
        // case: pivot (1, 1) gives position (400, 400), and the middle stays at (250, 250).
        rt->anchoredPosition = {100 + 300 * pivot.x, 100 + 300 * pivot.y};
        rt->sizeDelta = {300, 300};
        w->addComponent<engine::Image>();
        auto* knob = world.createObject("Knob", &w->transform());
        knob->addComponent<engine::RectTransform>()->sizeDelta = {120, 120};
        // Keeps the knob out of the hit test, so a press on the middle lands on the widget's own
        // image.
        knob->addComponent<engine::Image>()->raycastTarget = false;
        touchBG = world.createObject("TouchBG", &canvas->transform());
        auto* js = w->addComponent<game::JoystickController>();
        js->touchBG = touchBG;
        return *js;
    }
    // Found by path, so addJoystick must have run first.
    engine::RectTransform& knobRect() {
        return *world.find("Canvas/Joystick/Knob")->getComponent<engine::RectTransform>();
    }

    // A drag by (dx, dy) pixels from the middle of the screen: down, moved, and held there.
    void dragBy(engine::Vec2 d, engine::Vec2 from = {540, 960}) {
        // Press and move get a frame each, so the controls see where the touch began before it
        // travels. The finger stays down until lift().
        input.press(from);
        frames(1);
        input.move(from + d);
        frames(1);
    }
    void lift() {
        input.release(input.state.hoverPosition);
        frames(1);
    }

    engine::Vec3 gunEuler() const { return gunObject->transform().eulerAngles(); }
    engine::Vec3 rigEuler() const { return rig->transform().eulerAngles(); }

    engine::GameObject* rig = nullptr;
    engine::GameObject* gunObject = nullptr;
    game::BulletManager* gun = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* touchBG = nullptr;
    std::shared_ptr<int> shotsFired = std::make_shared<int>(0);
};

// Angles compared on the circle, within a hundredth of a degree.
inline ::testing::AssertionResult sameAngles(engine::Vec3 seen, engine::Vec3 expected) {
    // Compares one component at a time, so two spellings of one orientation, such as (180, 0, 0)
    // and (0, 180, 180), count as different. Expected values must be in read-back form.
    auto near = [](float a, float b) {
        float d = std::fmod(std::fabs(a - b), 360.0f);
        // The shorter way round: 359.995 against 0.001 differs by 359.994, which leaves 0.006 and
        // passes.
        return std::fmin(d, 360.0f - d) < 0.01f;
    };
    if (near(seen.x, expected.x) && near(seen.y, expected.y) && near(seen.z, expected.z))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "seen (" << seen.x << ", " << seen.y << ", " << seen.z << "), expected ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace testing_support
