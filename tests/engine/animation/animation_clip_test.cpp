// Key sampling and the event walk of animation clips.
#include "engine/animation/animation_clip.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::AnimationClip;
using engine::Vec3;

struct SampleCase {
    float time;
    Vec3 expected;
};

TEST(AnimationClipTest, Vec3KeysHoldTheEndsAndInterpolateLinearlyBetween) {
    const std::vector<engine::Vec3Key> keys = {{1, {0, 0, 0}}, {2, {10, -4, 2}}, {4, {10, 0, 0}}};
    const SampleCase cases[] = {
        {0, {0, 0, 0}},       // before the first key: the first value
        {1, {0, 0, 0}},       // on a key
        {1.5f, {5, -2, 1}},   // halfway
        {3, {10, -2, 1}},     // halfway in the second span
        {4, {10, 0, 0}},      // last key
        {9, {10, 0, 0}},      // after the last key: the last value
    };
    for (const auto& c : cases) {
        Vec3 v = engine::sampleKeys(keys, c.time);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << "t=" << c.time;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << "t=" << c.time;
        EXPECT_NEAR(v.z, c.expected.z, 1e-5f) << "t=" << c.time;
    }
}

TEST(AnimationClipTest, RotationKeysTakeTheShorterArc) {
    // 350 -> 10 degrees of yaw passes through 0, not through 180.
    const std::vector<engine::QuatKey> keys = {{0, engine::Quat::euler(0, 350, 0)}, {1, engine::Quat::euler(0, 10, 0)}};
    Vec3 mid = engine::sampleKeys(keys, 0.5f).eulerAngles();
    EXPECT_NEAR(mid.y < 180 ? mid.y : mid.y - 360, 0, 1e-3f);
}

std::vector<std::string> eventsIn(const AnimationClip& clip, float from, float to) {
    std::vector<std::string> out;
    engine::forEachEventInInterval(clip, from, to, [&](const engine::AnimationEvent& e) { out.push_back(e.function); });
    return out;
}

TEST(AnimationClipTest, EventsFireOnceInHalfOpenIntervalsAndAtEntry) {
    AnimationClip clip;
    clip.length = 2;
    clip.event(1.0f, "B").event(0.0f, "A").event(2.0f, "C");
    using V = std::vector<std::string>;
    EXPECT_EQ(eventsIn(clip, -1, 0), V{"A"});            // a state just entered sees its time-0 events
    EXPECT_EQ(eventsIn(clip, 0, 1), V{"B"});             // (0, 1]: the time-0 event is not repeated
    EXPECT_EQ(eventsIn(clip, 1, 1.5f), V{});             // (1, 1.5]: B is behind
    EXPECT_EQ(eventsIn(clip, -1, 2), (V{"A", "B", "C"}));  // in time order, not in clip order
    EXPECT_EQ(eventsIn(clip, 1.5f, 5), V{"C"});          // a non-looping clip does not come round again
}

TEST(AnimationClipTest, LoopingEventsComeRoundEveryCycleInTimeOrder) {
    AnimationClip clip;
    clip.length = 1;
    clip.loop = true;
    clip.event(0.25f, "step").event(0.75f, "other");
    using V = std::vector<std::string>;
    EXPECT_EQ(eventsIn(clip, 0.5f, 1.3f), (V{"other", "step"}));
    EXPECT_EQ(eventsIn(clip, 0.3f, 3.3f), (V{"other", "step", "other", "step", "other", "step"}));
}

}  // namespace
