// The animator: triggers and transitions, posing of named children, event calls, clip ends.
#include "engine/animation/animator.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/log.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_components.hpp"
#include "engine/render/scene_collect.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

using engine::AnimationClip;
using engine::TrackProperty;
using engine::Vec3;

class AnimatorTest : public testing_support::WorldTest {
protected:
    AnimatorTest() {
        engine::log::setEcho(false);
        engine::World::BuildScope scope(world);
        root = world.createObject("Figure");
        arm = world.createObject("Arm", &world.createObject("Body", &root->transform())->transform());
        anim = root->addComponent<engine::Animator>();
        anim->controller = makeController();
        anim->addEventReceiver("Wave", [this] { calls.push_back("Wave@" + anim->currentState()); });
    }
    ~AnimatorTest() override { engine::log::setEcho(true); }

    std::shared_ptr<engine::AnimatorController> makeController() {
        auto idle = std::make_shared<AnimationClip>();
        idle->name = "Idle";
        idle->length = 1;
        idle->loop = true;
        idle->track("Body/Arm", TrackProperty::Position).keys = {{0, {0, 0, 0}}, {1, {0, 2, 0}}};

        auto wave = std::make_shared<AnimationClip>();
        wave->name = "Wave";
        wave->length = 2;
        wave->track("Body/Arm", TrackProperty::EulerAngles).keys = {{0, {0, 0, 0}}, {2, {0, 0, 90}}};
        wave->track("Body", TrackProperty::Scale).keys = {{0, {1, 1, 1}}, {2, {2, 2, 2}}};
        wave->event(0.5f, "Wave");
        wave->event(1.5f, "", [this] { calls.push_back("callback"); });

        auto c = std::make_shared<engine::AnimatorController>();
        c->states = {{"Idle", idle, 1, ""}, {"Wave", wave, 1, "Idle"}, {"Hold", wave, 1, ""}};
        c->transitions = {{"Idle", "Play", "Wave"}, {"", "Stop", "Idle"}};
        c->defaultState = "Idle";
        return c;
    }

    void advance(float seconds, float step = 0.1f) {
        for (float t = 0; t < seconds - 1e-4f; t += step) anim->advance(step);
    }

    engine::GameObject* root = nullptr;
    engine::GameObject* arm = nullptr;
    engine::Animator* anim = nullptr;
    std::vector<std::string> calls;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndKeysTheNamedChild) {
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->advance(0.25f);
    EXPECT_NEAR(arm->transform().localPosition().y, 0.5f, 1e-5f);
    // Looping: 1.5 s in is halfway through the second cycle.
    anim->advance(1.25f);
    EXPECT_NEAR(arm->transform().localPosition().y, 1.0f, 1e-4f);
    EXPECT_EQ(anim->loopCount(), 1);
}

TEST_F(AnimatorTest, TriggerChangesStateOnlyWhereATransitionUsesIt) {
    anim->setTrigger("Unused");
    anim->advance(0.1f);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_TRUE(anim->isTriggerSet("Unused")) << "a trigger no transition uses stays set";

    anim->setTrigger("Play");
    anim->advance(0.1f);
    EXPECT_EQ(anim->currentState(), "Wave");
    EXPECT_FALSE(anim->isTriggerSet("Play")) << "the transition consumes its trigger";
    EXPECT_NEAR(anim->clipTime(), 0.1f, 1e-5f);

    // "Play" leads nowhere from Wave; "Stop" works from any state.
    anim->setTrigger("Play");
    anim->advance(0.1f);
    EXPECT_EQ(anim->currentState(), "Wave");
    anim->setTrigger("Stop");
    anim->advance(0.1f);
    EXPECT_EQ(anim->currentState(), "Idle");
}

// One change per update: the trigger left set when the first was consumed switches at the next.
TEST_F(AnimatorTest, TriggersSetTogetherChangeTheStateOneUpdateAtATime) {
    anim->setTrigger("Play");
    anim->setTrigger("Stop");
    anim->advance(0.1f);
    EXPECT_EQ(anim->currentState(), "Wave");
    anim->advance(0.1f);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_FALSE(anim->isTriggerSet("Stop"));
}

TEST_F(AnimatorTest, EventsCallTheirReceiverOrCallbackOnceWhenReached) {
    anim->setTrigger("Play");
    anim->advance(0.4f);
    EXPECT_TRUE(calls.empty());
    anim->advance(0.1f);  // reaches 0.5 s
    EXPECT_EQ(calls, std::vector<std::string>{"Wave@Wave"});
    anim->advance(0.9f);  // 1.4 s
    EXPECT_EQ(calls.size(), 1u);
    anim->advance(0.2f);  // 1.6 s passes the callback event
    EXPECT_EQ(calls, (std::vector<std::string>{"Wave@Wave", "callback"}));
}

TEST_F(AnimatorTest, ClipPosesInterpolateEulerAndScale) {
    anim->setTrigger("Play");
    anim->advance(1.0f);
    EXPECT_NEAR(arm->transform().localEulerAngles().z, 45, 1e-3f);
    EXPECT_NEAR(arm->transform().parent()->localScale().x, 1.5f, 1e-5f);
}

TEST_F(AnimatorTest, AnEndedClipMovesToItsNextStateCarryingTheOverflow) {
    anim->setTrigger("Play");
    anim->advance(0.0f);
    anim->advance(2.25f);  // 2 s of Wave, then 0.25 s into Idle
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_NEAR(anim->clipTime(), 0.25f, 1e-4f);
    EXPECT_NEAR(arm->transform().localPosition().y, 0.5f, 1e-4f);
    EXPECT_EQ(calls.size(), 2u) << "both events of the skipped-over stretch are still called";
}

TEST_F(AnimatorTest, AnEndedClipWithoutNextHoldsItsLastPose) {
    ASSERT_TRUE(anim->play("Hold"));
    anim->advance(5);
    EXPECT_EQ(anim->currentState(), "Hold");
    EXPECT_FLOAT_EQ(anim->clipTime(), 2);
    EXPECT_NEAR(arm->transform().localEulerAngles().z, 90, 1e-3f);
}

TEST_F(AnimatorTest, AnEventThatChangesTheStateEndsTheOldClipsWalk) {
    anim->addEventReceiver("Wave", [this] {
        calls.push_back("Wave");
        anim->play("Idle");
    });
    anim->setTrigger("Play");
    anim->advance(0.0f);
    anim->advance(1.8f);  // one step over both events: the first leaves the clip
    EXPECT_EQ(calls, std::vector<std::string>{"Wave"});
    EXPECT_EQ(anim->currentState(), "Idle");
}

TEST_F(AnimatorTest, MissingReceiverIsReportedOnceAndUnknownStatesAreRefused) {
    anim->removeEventReceiver("Wave");
    uint64_t cursor = engine::log::endCursor();
    anim->setTrigger("Play");
    anim->advance(0.6f);
    anim->play("Wave");
    anim->advance(0.6f);
    auto lines = engine::log::linesSince(cursor);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("event 'Wave'"), std::string::npos);
    EXPECT_NE(lines[0].find("addEventReceiver"), std::string::npos) << "the message names the fix";

    EXPECT_FALSE(anim->play("Nope"));
    EXPECT_EQ(anim->currentState(), "Wave");
}

TEST_F(AnimatorTest, RunsOnTheFramesGameTime) {
    anim->setTrigger("Play");
    frames(2);  // the first update consumes the trigger
    world.timeState().timeScale = 0;
    frames(120);
    EXPECT_EQ(anim->currentState(), "Wave");
    EXPECT_TRUE(calls.empty()) << "time scale 0 holds the clip";
    world.timeState().timeScale = 1;
    frames(30);
    EXPECT_EQ(calls, std::vector<std::string>{"Wave@Wave"});
}

// Poses kept in the animator's array: drawn by the renderer, written into the Transforms only when
// the animator stops or a bone changes parent.
class PoseArrayTest : public AnimatorTest {
protected:
    PoseArrayTest() {
        anim->writeTransforms = false;
        arm->addComponent<engine::MeshRenderer>()->mesh = engine::meshgen::share(engine::meshgen::box({1, 1, 1}));
    }
    Vec3 drawnArmAt() {
        engine::SceneView view;
        engine::collectScene(world, view);
        for (auto& b : view.batches)
            if (!b.instances.empty()) return {b.instances[0].model[12], b.instances[0].model[13], b.instances[0].model[14]};
        return {-99, -99, -99};
    }
};

TEST_F(PoseArrayTest, TheRendererDrawsThePoseWhileTheTransformsStayUntouched) {
    const uint64_t before = arm->transform().version();
    advance(0.5f);  // Idle: the arm rises to y = 1 at 0.5 s
    EXPECT_EQ(arm->transform().version(), before);
    EXPECT_EQ(arm->transform().localPosition(), Vec3{});
    EXPECT_NEAR(drawnArmAt().y, 1.0f, 1e-4f);
    EXPECT_EQ(anim->bonePoseCount(), 1u);
}

TEST_F(PoseArrayTest, StoppingOrReparentingWritesThePoseIntoTheTransforms) {
    anim->setTrigger("Play");
    advance(1.0f);  // Wave, halfway: the arm turned 45 degrees, the body scaled 1.5
    EXPECT_NEAR(arm->transform().localEulerAngles().z, 0, 1e-3f);
    engine::Transform& body = *arm->transform().parent();
    arm->transform().setParent(nullptr, true);  // as a falling chunk does
    EXPECT_NEAR(arm->transform().localEulerAngles().z, 45, 1e-3f);
    EXPECT_NEAR(arm->transform().localScale().x, 1.5f, 1e-4f);  // its old parent's drawn scale kept
    EXPECT_NEAR(body.localScale().x, 1.5f, 1e-4f);
    advance(0.5f);
    anim->setEnabled(false);
    EXPECT_NEAR(body.localScale().x, 1.75f, 1e-4f);
    EXPECT_EQ(body.animatedPose(), nullptr);
    EXPECT_EQ(anim->bonePoseCount(), 0u);
}

TEST_F(PoseArrayTest, AControllerThatPosesMoreBonesKeepsEveryPoseWithItsBone) {
    advance(0.5f);  // Idle poses the arm only
    ASSERT_EQ(anim->bonePoseCount(), 1u);
    // A second controller names the arm, its parent and a new hand: the pose array grows.
    engine::GameObject* hand = world.createObject("Hand", &arm->transform());
    auto reach = std::make_shared<AnimationClip>();
    reach->name = "Reach";
    reach->length = 1;
    reach->track("Body", TrackProperty::Position).keys = {{0, {0, 3, 0}}, {1, {0, 3, 0}}};
    reach->track("Body/Arm/Hand", TrackProperty::Position).keys = {{0, {0, 0, 4}}, {1, {0, 0, 4}}};
    reach->track("Body/Arm", TrackProperty::Position).keys = {{0, {5, 0, 0}}, {1, {5, 0, 0}}};
    auto c = std::make_shared<engine::AnimatorController>();
    c->states = {{"Reach", reach, 1, ""}};
    anim->controller = c;
    ASSERT_TRUE(anim->play("Reach"));
    advance(0.2f);
    EXPECT_EQ(anim->bonePoseCount(), 3u);
    engine::Transform& body = *arm->transform().parent();
    ASSERT_NE(body.animatedPose(), nullptr);
    EXPECT_NEAR(body.animatedPose()->position.y, 3, 1e-5f);
    EXPECT_NEAR(arm->transform().animatedPose()->position.x, 5, 1e-5f);
    EXPECT_NEAR(hand->transform().animatedPose()->position.z, 4, 1e-5f);
    EXPECT_NEAR(drawnArmAt().x, 5, 1e-4f);
    EXPECT_NEAR(drawnArmAt().y, 3, 1e-4f);
}

}  // namespace

// Crowds far from the camera write their pose every other frame, and farther still every fourth,
// spread over the crowd so that each frame carries an even share.
class CrowdRateTest : public testing_support::WorldTest {
protected:
    CrowdRateTest() {
        auto* cam = world.createObject("Camera");
        cam->tag = "MainCamera";
        cam->addComponent<engine::Camera>();
    }
    // A walker at `at` playing a looping clip.
    engine::Animator* walker(Vec3 at) {
        auto* o = world.createObject("Walker");
        o->transform().setPosition(at);
        auto* a = o->addComponent<engine::Animator>();
        auto clip = std::make_shared<AnimationClip>();
        clip->length = 1;
        clip->loop = true;
        auto c = std::make_shared<engine::AnimatorController>();
        c->states = {{"Walk", clip, 1, ""}};
        c->defaultState = "Walk";
        a->controller = c;
        return a;
    }
    // Animators at `metres` in front of the camera (it looks along +z); how many frames of `frames`
    // each wrote its pose, summed over them.
    int posedFrames(float metres, int count, int frames) {
        std::vector<engine::Animator*> crowd;
        for (int i = 0; i < count; ++i) {
            engine::Animator* a = walker({0, 0, metres});
            a->halfRateDistance = 25;
            a->quarterRateDistance = 50;
            crowd.push_back(a);
        }
        int posed = 0;
        for (int f = 0; f < frames; ++f) {
            world.tick(1.0f / 60.0f);
            for (engine::Animator* a : crowd) posed += a->poseApplied();
        }
        return posed;
    }
};

TEST_F(CrowdRateTest, FarAnimatorsPoseAtHalfAndAQuarterOfTheFrames) {
    EXPECT_EQ(posedFrames(10, 8, 8), 64);
    EXPECT_EQ(posedFrames(40, 8, 8), 32);
    EXPECT_EQ(posedFrames(80, 8, 8), 16);
}

// Off-screen crowds keep their clocks but write no pose: behind the camera (by more than the cull
// radius) or well outside the sides of its view.
TEST_F(CrowdRateTest, CulledAnimatorsPoseOnlyWhereTheCameraSees) {
    struct Case {
        Vec3 at;
        bool posed;
    };
    const Case cases[] = {{{0, 0, 10}, true},  {{0, 0, -10}, false}, {{0, 0, -2}, true},
                          {{60, 0, 10}, false}, {{0, 60, 10}, false}, {{4, 0, 10}, true}};
    for (const Case& c : cases) {
        engine::Animator* a = walker(c.at);
        a->cullOffScreen = true;
        world.tick(1.0f / 60.0f);
        EXPECT_EQ(a->poseApplied(), c.posed) << c.at.x << "," << c.at.y << "," << c.at.z;
        EXPECT_GT(a->clipTime(), 0.0f) << "the clock runs on while culled";
        world.destroy(&a->gameObject());
    }
}

// A far walker between its frames is held back on what its last look found; once it comes close it
// is posed every frame again within the few frames that look needs.
TEST_F(CrowdRateTest, AWalkerThatComesCloseIsPosedEveryFrameWithinAFewFrames) {
    engine::Animator* nearby = walker({0, 0, 10});  // looks at the view first in every frame
    nearby->halfRateDistance = 25;
    engine::Animator* far = walker({0, 0, 80});
    far->halfRateDistance = 25;
    far->quarterRateDistance = 50;
    int posed = 0;
    for (int f = 0; f < 8; ++f) {
        world.tick(1.0f / 60.0f);
        posed += far->poseApplied();
    }
    EXPECT_EQ(posed, 2);
    far->transform().setPosition({0, 0, 10});
    int late = 0;
    while (!far->poseApplied() && late < 10) {
        world.tick(1.0f / 60.0f);
        ++late;
    }
    EXPECT_LE(late, 4);
    for (int f = 0; f < 8; ++f) {
        world.tick(1.0f / 60.0f);
        EXPECT_TRUE(far->poseApplied()) << f;
    }
    far->transform().setPosition({0, 0, 40});  // and back out: every other frame
    posed = 0;
    for (int f = 0; f < 4; ++f) world.tick(1.0f / 60.0f);
    for (int f = 0; f < 8; ++f) {
        world.tick(1.0f / 60.0f);
        posed += far->poseApplied();
    }
    EXPECT_EQ(posed, 4);
}
