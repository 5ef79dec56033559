// The gun: tap fire with its cool-down and guards, the raised far aim point, misses, spread and
// follow-up bullets, automatic fire, and the special-kind offer cycle.
#include "game/weapons/bullet_manager.hpp"

#include <cmath>
#include <set>

#include "engine/app/services.hpp"
#include "engine/input/input.hpp"
#include "engine/render/render_components.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/weapons/bullet_settings.hpp"
#include "tests/game/combat/combat_fixture.hpp"

namespace {

using game::BulletData;
using game::BulletEffect;
using game::BulletManager;
using game::BulletNames;
using game::BulletState;
using engine::Vec3;

constexpr Vec3 kCamera{0, 2, 0};
// The camera looks along -Z, so the muzzle is 1 m in front of it and 0.5 m lower. A shot's path
// therefore differs from the tap's ray, and the two meet at the aim point.
constexpr Vec3 kMuzzle{0, 1.5f, -1};

class BulletManagerTest : public testing_support::CombatTest {
protected:
    // Builds the least scene the gun needs: a main camera, a canvas with the bullet button and its
    // icon, a muzzle, an aim target and a table of five kinds. The gun comes last because it
    // refers to the rest.
    BulletManagerTest() {
        auto* camObj = world.createObject("Main Camera");
        camObj->tag = "MainCamera";
        camObj->transform().setPosition(kCamera);
        camObj->transform().setEulerAngles({0, 180, 0});  // looking along -Z
        cam = camObj->addComponent<engine::Camera>();

        auto* canvas = world.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        canvas->addComponent<engine::RectTransform>()->stretch();
        // Keeps one canvas unit equal to one pixel, so the button's place on the screen can be
        // worked out by hand.
        canvas->addComponent<engine::CanvasScaler>()->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
        auto* buttonObj = world.createObject("BulletButton", &canvas->transform());
        auto* rt = buttonObj->addComponent<engine::RectTransform>();
        // Anchor and pivot both sit in the bottom right corner. On the 1080 by 1920 screen the
        // button covers x 880 to 1080 and y 0 to 200, which is why a tap at (1000, 100) lands on
        // it.
        rt->setAnchors({1, 0}, {1, 0});
        rt->pivot = {1, 0};
        rt->sizeDelta = {200, 200};
        buttonImage = buttonObj->addComponent<engine::Image>();
        button = buttonObj->addComponent<engine::Button>();
        world.createObject("Text", &buttonObj->transform())->addComponent<engine::RectTransform>();
        auto* icon = world.createObject("Icon", &buttonObj->transform());
        icon->addComponent<engine::RectTransform>();
        iconImage = icon->addComponent<engine::Image>();
        battle.BulletButton = button;

        auto* gunObj = world.createObject("Gun");
        gunObj->tag = "BULLETMANAGER";
        auto* muzzle = world.createObject("Muzzle");
        muzzle->transform().setPosition(kMuzzle);
        auto* aim = world.createObject("AimTarget");
        aim->transform().setPosition({0, 1.5f, -30});
        gun = gunObj->addComponent<BulletManager>();
        gun->spawnPosition = muzzle;
        gun->target = aim;
        // The order matters: tests change entries by index, 1 for Standart, 3 for Seperate and 4
        // for DoubleShot.
        gun->bulletDatas = {entry(BulletNames::None, 0), entry(BulletNames::Standart, 10), entry(BulletNames::NukeArea, 40),
                            entry(BulletNames::Seperate, 12), entry(BulletNames::DoubleShot, 15)};
        gun->currentBulletName = BulletNames::Standart;
        // The gun starts in this frame and loads its current kind from the table, so its fields
        // have to be filled before it.
        frames(1);
    }

    // Makes a table row whose template is named "Shot" plus the kind, the prefix shots() searches
    // for. Gravity is off so that a bullet keeps the line it was fired along.
    static BulletData entry(BulletNames kind, int damage) {
        BulletData d;
        d.bulletListName = std::string(game::bulletNameText(kind));
        d.bulletName = kind;
        d.sprite = "icon_" + d.bulletListName;
        d.bulletPrefab = makeTemplate("Shot" + d.bulletListName, [](engine::GameObject& root) {
            root.addComponent<engine::Rigidbody>()->useGravity = false;
        });
        d.bulletDamage = damage;
        d.effectDuration = 4;
        d.bulletCount = kind == BulletNames::None ? 0 : 1;
        return d;
    }

    // A wall facing the camera `distance` in front of its near plane, so the centre ray hits at that distance.
    // 40 m wide and 20 m tall, so a tap near the top of the screen passes over it.
    engine::GameObject* wall(float distance, bool mapTag = true) {
        auto* w = world.createObject("Wall");
        w->layer = 9;
        if (mapTag) w->tag = "Map";
        // The wall is 0.1 m thick, so its centre lies 0.05 m behind its front face. For a distance
        // of 30 the face ends up exactly 30 m beyond the near plane, where the centre ray begins.
        w->transform().setPosition({0, kCamera.y, kCamera.z - distance - cam->nearClipPlane - 0.05f});
        w->addComponent<engine::BoxCollider>()->size = {40, 20, 0.1f};
        return w;
    }
    engine::Vec2 screenOf(Vec3 p) const {
        Vec3 s = cam->worldToScreenPoint(p);
        return {s.x, s.y};
    }
    engine::Vec2 centre() const { return {540, 960}; }
    // Presses for one frame and lets go in the next.
    void tap(engine::Vec2 at) {
        // The press and the release each take a frame, so a tap uses up 2 * kDt; the waits in the
        // timing tests count this in.
        input.press(at);
        frames(1);
        input.release(at);
        frames(1);
    }
    // Live shots among the root objects, leaving out those already marked for removal. Tests that
    // index the result rely on the root order matching the order of firing.
    std::vector<engine::GameObject*> shots() {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* r : world.rootObjects())
            if (!r->destroyRequested() && r->name.rfind("Shot", 0) == 0) out.push_back(r);
        return out;
    }
    // Where a shot's forward ray crosses the plane z = planeZ.
    static Vec3 aimedAt(engine::GameObject* shot, float planeZ) {
        Vec3 o = shot->transform().position();
        Vec3 f = shot->transform().forward();
        // Solves o.z + f.z * t = planeZ. From z = -1 straight along -Z to the plane at -30, t is
        // 29. The shot must not fly parallel to the plane, or f.z would be zero.
        float t = (planeZ - o.z) / f.z;
        return o + f * t;
    }

    engine::Camera* cam = nullptr;
    engine::Button* button = nullptr;
    engine::Image* buttonImage = nullptr;
    engine::Image* iconImage = nullptr;
    BulletManager* gun = nullptr;
};

TEST_F(BulletManagerTest, StartLoadsItsKindAndShowsItOnTheButton) {
    ASSERT_TRUE(gun->currentBulletData);
    EXPECT_EQ(gun->currentBulletData->bulletName, BulletNames::Standart);
    EXPECT_EQ(buttonImage->sprite, "icon_Standart");
    EXPECT_EQ(iconImage->sprite, "icon_Standart");
}

TEST_F(BulletManagerTest, SecondTapWithinTheCoolDownIsIgnoredNotQueued) {
    wall(30);
    tap(centre());
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_EQ(gun->fireRate, BulletState::START);
    // The first tap already took two frames, so taking them off puts the second press 0.1 s after
    // the first, well inside the cool-down.
    seconds(0.1f - 2 * kDt);
    tap(centre());  // 0.1 s after the first
    EXPECT_EQ(shots().size(), 1u);
    // By now a little over 0.3 s have passed since the shot. The state is back at END and the
    // count is still 1, so the ignored tap neither fired late nor was remembered.
    seconds(0.2f);
    EXPECT_EQ(gun->fireRate, BulletState::END);
    EXPECT_EQ(shots().size(), 1u);  // nothing was queued
    tap(centre());
    EXPECT_EQ(shots().size(), 2u);
}

TEST_F(BulletManagerTest, ShotCarriesTheTableDamageAndIsPushedForward) {
    wall(30);
    tap(centre());
    ASSERT_EQ(shots().size(), 1u);
    auto* s = shots()[0]->getComponent<game::BulletSettings>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Damage, 10);
    // The push turns into velocity in a physics step, so some frames must pass first. With gravity
    // off and a single push, the speed then stays the same.
    frames(3);
    // The push of 2600 over one 0.02 s step on 1 kg: 52 m/s along the aim.
    Vec3 v = shots()[0]->getComponent<engine::Rigidbody>()->velocity();
    EXPECT_NEAR(v.length(), 52, 0.5f);
    EXPECT_LT(v.z, -50);
}

// Each guard is tripped alone and put back before the next, so each empty result belongs to one
// condition. The last tap fires two frames after a blocked one, which also shows that a blocked
// tap starts no cool-down.
TEST_F(BulletManagerTest, GuardsStopTapFire) {
    wall(30);
    tap({1000, 100});  // over the bullet button
    EXPECT_TRUE(shots().empty());
    menu.SwipeActive = false;  // joystick mode
    tap(centre());
    EXPECT_TRUE(shots().empty());
    menu.SwipeActive = true;
    battle.CameraIsBattlePoint = false;
    tap(centre());
    EXPECT_TRUE(shots().empty());
    battle.CameraIsBattlePoint = true;
    menu.TOBATTLE = false;
    tap(centre());
    EXPECT_TRUE(shots().empty());
    menu.TOBATTLE = true;
    tap(centre());
    EXPECT_EQ(shots().size(), 1u);
}

TEST_F(BulletManagerTest, MissFiresNothingAndEmptiesTheStoredHit) {
    wall(30);
    tap(centre());
    ASSERT_EQ(gun->lastHit().collider.get() != nullptr, true);
    // Lets the cool-down run out, so that the next tap is judged by what its ray meets and is not
    // simply ignored.
    seconds(0.3f);
    tap({540, 1900});  // the sky above the wall
    EXPECT_EQ(shots().size(), 1u);
    // A miss starts no cool-down, so the gun can fire again at once.
    EXPECT_EQ(gun->fireRate, BulletState::END);
    EXPECT_EQ(gun->lastHit().point, Vec3{});
    EXPECT_EQ(gun->lastHit().distance, 0);
    EXPECT_EQ(gun->lastHit().collider.get(), nullptr);
}

// A wall's distance from the near plane, whether it is tagged as ground, and how many metres above
// the hit the shot should aim.
struct AimCase {
    float distance;
    bool mapTag;
    float raise;
};

class AimPointTest : public BulletManagerTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimPointTest, FarGroundAimPointsAreRaised) {
    engine::GameObject* w = wall(GetParam().distance, GetParam().mapTag);
    tap(centre());
    ASSERT_EQ(shots().size(), 1u);
    // The face toward the camera is half the wall's thickness, 0.05 m, in front of its centre.
    const float face = w->transform().position().z + 0.05f;
    Vec3 hitPoint = gun->lastHit().point;
    EXPECT_NEAR(hitPoint.y, kCamera.y, 0.01f);
    // The stored hit stays where the ray met the wall and the raise goes into the aim alone. For a
    // tagged wall at 50 m the hit is at y = 2 and the shot aims at y = 4.3.
    EXPECT_NEAR(aimedAt(shots()[0], face).y, hitPoint.y + GetParam().raise, 0.01f);
}

// The rows at 44.9 and 45.1 close in on the limit from both sides, and 80 shows that the raise
// does not grow with distance. The last row repeats 50 without the tag and expects no raise.
INSTANTIATE_TEST_SUITE_P(Distances, AimPointTest,
                         ::testing::Values(AimCase{40, true, 0}, AimCase{44.9f, true, 0}, AimCase{45.1f, true, 2.3f},
                                           AimCase{50, true, 2.3f}, AimCase{80, true, 2.3f}, AimCase{50, false, 0}));

TEST_F(BulletManagerTest, SpreadShotAimsEachBulletAlongX) {
    wall(20);
    gun->bulletDatas[3].bulletCount = 3;
    gun->bulletDatas[3].angleBullets = 2;
    // Selecting the kind after changing its entry makes the gun fire with the new count and
    // spacing.
    gun->BulletSetData(BulletNames::Seperate);
    tap(centre());
    auto s = shots();
    ASSERT_EQ(s.size(), 3u);
    const float x = gun->lastHit().point.x;
    const float z = gun->lastHit().point.z;
    // The first bullet aims one spacing to the +X side and each next one a spacing lower: +2, 0,
    // -2 for three bullets.
    EXPECT_NEAR(aimedAt(s[0], z).x, x + 2, 0.01f);
    EXPECT_NEAR(aimedAt(s[1], z).x, x, 0.01f);
    EXPECT_NEAR(aimedAt(s[2], z).x, x - 2, 0.01f);
}

// The row of aim points begins at plus one spacing whatever the count, so a lone bullet with a
// spacing of 1.5 is not centred but aims 1.5 to the side. A centred single shot needs a spacing of
// 0.
TEST_F(BulletManagerTest, SingleBulletWithSpacingAimsOffToOneSide) {
    wall(20);
    gun->bulletDatas[1].angleBullets = 1.5f;
    gun->BulletSetData(BulletNames::Standart);
    tap(centre());
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_NEAR(aimedAt(shots()[0], gun->lastHit().point.z).x, gun->lastHit().point.x + 1.5f, 0.01f);
}

TEST_F(BulletManagerTest, FollowUpBulletComesAfterItsDelay) {
    wall(20);
    gun->bulletDatas[4].bulletBreakTime = 0.3f;
    gun->BulletSetData(BulletNames::DoubleShot);
    tap(centre());
    EXPECT_EQ(shots().size(), 1u);
    // With the tap's two frames this is about 0.23 s after firing, short of the 0.3 s delay; the
    // next wait brings it to about 0.38 s.
    seconds(0.2f);
    EXPECT_EQ(shots().size(), 1u);
    seconds(0.15f);
    ASSERT_EQ(shots().size(), 2u);
    EXPECT_NEAR(aimedAt(shots()[1], gun->lastHit().point.z).x, gun->lastHit().point.x, 0.01f);
}

// A follow-up bullet reads the stored hit when it leaves, not when the tap was made. A miss in
// between resets that point to zero, and the bullet then aims there.
TEST_F(BulletManagerTest, FollowUpAfterAMissAimsAtTheWorldOrigin) {
    wall(20);
    gun->bulletDatas[4].bulletBreakTime = 0.5f;
    // Shortened so that the second tap, about 0.13 s after the first, is accepted. If the
    // cool-down swallowed it, the first hit would stay stored.
    gun->fireRateValue = 0.05f;
    gun->BulletSetData(BulletNames::DoubleShot);
    tap(centre());
    seconds(0.1f);
    tap({540, 1900});  // a miss empties the stored hit
    seconds(0.45f);
    ASSERT_EQ(shots().size(), 2u);
    engine::GameObject* follow = shots()[1];
    Vec3 toOrigin = (Vec3{} - kMuzzle).normalized();  // it left the muzzle toward the origin
    // Both vectors have length 1, so their dot product is the cosine of the angle between them;
    // 0.9999 allows less than one degree.
    EXPECT_GT(engine::dot(follow->transform().forward(), toOrigin), 0.9999f);
}

TEST_F(BulletManagerTest, AutomaticFireRunsOnceHoweverOftenItIsOpened) {
    gun->FireOpen();
    // A second loop would double every burst: eight shots after one second where four are
    // expected.
    gun->FireOpen();
    EXPECT_EQ(shots().size(), 1u);  // the first burst goes at once
    seconds(1.0f);
    EXPECT_EQ(shots().size(), 4u);  // t = 0, 0.3, 0.6, 0.9
    // There is no wall here, as automatic fire aims at the target object and not along a tap.
    // Target and muzzle share the height 1.5, so the shots fly level.
    Vec3 aim = aimedAt(shots()[0], -30);
    EXPECT_NEAR(aim.x, 0, 0.01f);
    EXPECT_NEAR(aim.y, 1.5f, 0.01f);
    gun->FireClose();
    seconds(1.0f);
    EXPECT_EQ(shots().size(), 4u);
    EXPECT_FALSE(gun->automaticFireHeld());
}

TEST_F(BulletManagerTest, AutomaticFireEndsOneBurstAfterTheBattle) {
    gun->FireOpen();
    seconds(0.1f);
    menu.TOBATTLE = false;
    // Reaches 0.4 s, past the burst due at 0.3 s but short of the one at 0.6 s.
    seconds(0.3f);
    EXPECT_EQ(shots().size(), 2u);  // the burst of the pass that saw the battle end still went
    EXPECT_FALSE(gun->automaticFireHeld());
    seconds(1);
    EXPECT_EQ(shots().size(), 2u);
}

// At half speed, 60 frames are just half a second of game time, where a plain 0.3 s wait would
// give two bursts. Dividing the wait by the rate of 2 gives bursts at 0, 0.15, 0.3 and 0.45 s of
// game time, so four.
TEST_F(BulletManagerTest, AutomaticFireKeepsRealTimePaceInSlowTime) {
    battle.slowTimeRateSkill = 2;
    engine::Time::setTimeScale(0.5f);
    gun->FireOpen();
    for (int i = 0; i < 60; ++i) frames(1);  // one real second
    EXPECT_EQ(shots().size(), 4u);
}

// The two ends of the chance make a random choice testable without a fixed seed.
TEST_F(BulletManagerTest, NoOfferAtChanceZeroAndOneEveryTimeAtHundred) {
    values->setRandomBulletChance = 0;
    for (int i = 0; i < 50; ++i) gun->SetRandomBullet();
    EXPECT_EQ(gun->nextBulletName, BulletNames::None);
    values->setRandomBulletChance = 100;
    for (int i = 0; i < 50; ++i) {
        // Emptied before each call, so that an offer left from the previous round cannot pass for
        // a new one.
        gun->nextBulletName = BulletNames::None;
        gun->SetRandomBullet();
        ASSERT_NE(gun->nextBulletName, BulletNames::None);
        EXPECT_GE(static_cast<int>(gun->nextBulletName), 1);
        EXPECT_LT(static_cast<int>(gun->nextBulletName), 5);
        EXPECT_EQ(iconImage->sprite, gun->nextBulletData->sprite);
    }
}

TEST_F(BulletManagerTest, NewerOfferReplacesAPendingOne) {
    values->setRandomBulletChance = 100;
    std::set<BulletNames> seen;
    for (int i = 0; i < 40; ++i) {
        gun->SetRandomBullet();
        seen.insert(gun->nextBulletName);
        // Name and data must change together, because the button shows its picture from the data
        // while other checks go by the name.
        EXPECT_EQ(gun->nextBulletData->bulletName, gun->nextBulletName);
    }
    EXPECT_GT(seen.size(), 1u);
    // An offer by itself changes nothing about the shooting; the special kind begins when the
    // button is pressed.
    EXPECT_EQ(gun->bulletEffect, BulletEffect::DEACTIVE);
}

TEST_F(BulletManagerTest, AcceptedKindRunsItsTimeAtRealTimePaceThenTheStandardReturns) {
    // With an offer on every call, the loop below goes on drawing until the wanted kind comes up.
    values->setRandomBulletChance = 100;
    while (gun->nextBulletName != BulletNames::NukeArea) gun->SetRandomBullet();
    gun->BULLETSTARTFOMBUTTON();
    EXPECT_EQ(gun->bulletEffect, BulletEffect::ACTIVE);
    EXPECT_EQ(gun->currentBulletData->bulletName, BulletNames::NukeArea);
    EXPECT_EQ(gun->currentBulletName, BulletNames::Standart);  // left as it was
    EXPECT_EQ(gun->nextBulletName, BulletNames::None);
    EXPECT_FALSE(gun->nextBulletData);
    // The duration of 4 s comes from the table entry, and the button's fill shows the share of it
    // still left.
    EXPECT_FLOAT_EQ(gun->_setBulletInSecond, 4);
    EXPECT_FLOAT_EQ(buttonImage->fillAmount(), 1);
    battle.slowTimeRateSkill = 2;
    engine::Time::setTimeScale(0.5f);
    for (int i = 0; i < 120; ++i) frames(1);  // two real seconds
    // One second of game time counted at rate 2 uses up 2 of the 4 seconds, so half the fill
    // remains.
    EXPECT_NEAR(buttonImage->fillAmount(), 0.5f, 0.02f);
    EXPECT_EQ(gun->bulletEffect, BulletEffect::ACTIVE);
    gun->SetRandomBullet();  // a wizard dying now offers nothing
    EXPECT_EQ(gun->nextBulletName, BulletNames::None);
    // Another 120 frames would just complete the 4 seconds; the five extra cover rounding at the
    // end.
    for (int i = 0; i < 125; ++i) frames(1);
    EXPECT_EQ(gun->bulletEffect, BulletEffect::DEACTIVE);
    EXPECT_EQ(gun->currentBulletData->bulletName, BulletNames::Standart);
    EXPECT_FLOAT_EQ(buttonImage->fillAmount(), 1);
}

TEST_F(BulletManagerTest, PendingOfferPunchesTheButtonUntilAccepted) {
    values->setRandomBulletChance = 100;
    gun->SetRandomBullet();
    const Vec3 rest{1, 1, 1};
    seconds(0.5f);
    EXPECT_EQ(button->transform().localScale(), rest);  // the first punch is over
    bool punched = false;
    // Watches up to 200 frames, about 3.3 s, which is enough for the repeat expected 3 s after the
    // offer.
    for (int i = 0; i < 200 && !punched; ++i) {
        frames(1);
        punched = button->transform().localScale().x > 1.01f;
    }
    EXPECT_TRUE(punched);
    EXPECT_NEAR(engine::Time::time(), kDt + 3, 0.05f);  // UIEffectCountiuesWaitTime after the offer
    gun->BULLETSTARTFOMBUTTON();
    // The punch that was just seen may still be running, so it gets time to settle before the
    // strict check. The 400 frames after that span more than two of the 3 s waits.
    seconds(0.5f);
    EXPECT_NEAR(button->transform().localScale().x, 1, 1e-4f);
    for (int i = 0; i < 400; ++i) {
        frames(1);
        ASSERT_NEAR(button->transform().localScale().x, 1, 1e-4f) << "punched after the offer was taken";
    }
}

// With nothing on offer a press must not activate a kind or replace the loaded one, since there is
// no next data to take over.
TEST_F(BulletManagerTest, ButtonWithoutAnOfferOnlyStopsThePunching) {
    gun->BULLETSTARTFOMBUTTON();
    EXPECT_EQ(gun->bulletEffect, BulletEffect::DEACTIVE);
    EXPECT_EQ(gun->currentBulletData->bulletName, BulletNames::Standart);
    frames(3);
    EXPECT_EQ(button->transform().localScale(), (Vec3{1, 1, 1}));  // no punch either
}

TEST_F(BulletManagerTest, DefaultClearsASpecialKindAndAnOffer) {
    values->setRandomBulletChance = 100;
    gun->SetRandomBullet();
    gun->BULLETSTARTFOMBUTTON();
    gun->SetRandomBullet();
    // Puts the standard kind back at once, without waiting for the accepted one's 4 seconds to run
    // out.
    gun->SetBulletDefault();
    EXPECT_EQ(gun->bulletEffect, BulletEffect::DEACTIVE);
    EXPECT_EQ(gun->nextBulletName, BulletNames::None);
    EXPECT_FALSE(gun->nextBulletData);
    EXPECT_EQ(gun->currentBulletData->bulletName, BulletNames::Standart);
}

}  // namespace
