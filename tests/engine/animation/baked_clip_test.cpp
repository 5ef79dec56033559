// A clip's baked samples against the keyed sampling they stand for, and figures posed from them by
// the animator: clip ends, loops, one clip on two layouts.
#include "engine/animation/baked_clip.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/math/mathf.hpp"
#include "engine/render/mesh.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

using engine::AnimationClip;
using engine::BakedClip;
using engine::PartPose;
using engine::Quat;
using engine::TrackProperty;
using engine::Vec3;

// A swing as quick as any the crowd plays (the forearm's 70 degrees in 0.1 s), a turn on two axes
// at once, a hip that bobs, a scale, and a track keyed in quaternions.
std::shared_ptr<AnimationClip> swingClip(bool loop) {
    auto c = std::make_shared<AnimationClip>();
    c->name = "Swing";
    c->length = 0.8f;
    c->loop = loop;
    c->track("Hips", TrackProperty::Position).keys = {{0, {0, 1, 0}}, {0.45f, {0, 0.96f, 0.06f}}, {0.8f, {0, 1, 0}}};
    c->track("Hips/Arm", TrackProperty::EulerAngles).keys = {
        {0, {-40, 0, 0}}, {0.4f, {-130, 0, 0}}, {0.5f, {-60, 0, 0}}, {0.8f, {-40, 0, 0}}};
    c->track("Hips/Head", TrackProperty::EulerAngles).keys = {{0.1f, {-8, 0, 0}}, {0.35f, {-35, 20, 12}}, {0.7f, {-8, 0, 0}}};
    c->track("Hips/Arm", TrackProperty::Scale).keys = {{0, {1, 1, 1}}, {0.8f, {1.2f, 1.2f, 1.2f}}};
    // Keyed after the Euler track, so it wins; its last key is written as -q, the same turn from the
    // other side, which the samples before it must not blend across the long way.
    c->track("Hips/Head", TrackProperty::Rotation);
    const Quat turned = Quat::euler(0, 170, 0);
    c->tracks.back().rotationKeys = {{0, Quat::euler(0, 0, 0)}, {0.6f, Quat{-turned.x, -turned.y, -turned.z, -turned.w}}};
    c->track("Hips/Tail", TrackProperty::Position);  // no keys: leaves its part alone
    return c;
}

// A track's value at `t` as the animator's keyed sampling gives it.
PartPose exactly(const engine::TransformTrack& track, float t, PartPose p) {
    switch (track.property) {
        case TrackProperty::Position:
            if (!track.keys.empty()) p.position = engine::sampleKeys(track.keys, t);
            break;
        case TrackProperty::Scale:
            if (!track.keys.empty()) p.scale = engine::sampleKeys(track.keys, t);
            break;
        case TrackProperty::EulerAngles:
            if (!track.keys.empty()) p.setRotation(Quat::euler(engine::sampleKeys(track.keys, t)));
            break;
        case TrackProperty::Rotation:
            if (!track.rotationKeys.empty()) p.setRotation(engine::sampleKeys(track.rotationKeys, t).normalized());
            break;
    }
    return p;
}

float degreesApart(const PartPose& a, const PartPose& b) {
    const float d = std::fabs(a.qx * b.qx + a.qy * b.qy + a.qz * b.qz + a.qw * b.qw);
    return 2.0f * std::acos(std::min(d, 1.0f)) * engine::mathf::kRad2Deg;
}

TEST(BakedClipTest, SamplesFollowTheKeyedCurvesWithinAFractionOfADegreeAndMeetTheKeysExactly) {
    const auto clip = swingClip(false);
    const BakedClip baked(*clip);
    // Every gap between samples at most the step; key times among the samples.
    const auto& times = baked.sampleTimes();
    ASSERT_GE(times.size(), 2u);
    EXPECT_EQ(times.front(), 0.0f);
    EXPECT_EQ(times.back(), clip->length);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_LE(times[i] - times[i - 1], BakedClip::kMostStep * 1.001f);
    float worst = 0;
    for (int k = -5; k <= 900; ++k) {
        const float t = static_cast<float>(k) * 0.001f;  // from before the start to past the end
        for (size_t i = 0; i < clip->tracks.size(); ++i) {
            PartPose got, want;
            baked.apply(i, baked.cursor(t), got);
            want = exactly(clip->tracks[i], std::clamp(t, 0.0f, clip->length), want);
            SCOPED_TRACE("track " + std::to_string(i) + " at " + std::to_string(t));
            EXPECT_NEAR(got.position.x, want.position.x, 1e-5f);
            EXPECT_NEAR(got.position.y, want.position.y, 1e-5f);
            EXPECT_NEAR(got.position.z, want.position.z, 1e-5f);
            EXPECT_NEAR(got.scale.x, want.scale.x, 1e-5f);
            worst = std::max(worst, degreesApart(got, want));
        }
    }
    EXPECT_LT(worst, 0.5f);
    EXPECT_GT(worst, 0.0f);  // a blend, not a copy of the curve
    // At a key time the sample is the key itself.
    for (float key : {0.0f, 0.4f, 0.5f, 0.8f}) {
        PartPose got, want = exactly(clip->tracks[1], key, {});
        baked.apply(1, baked.cursor(key), got);
        EXPECT_FLOAT_EQ(std::fabs(got.qx), std::fabs(want.qx)) << key;
        EXPECT_FLOAT_EQ(std::fabs(got.qw), std::fabs(want.qw)) << key;
    }
}

TEST(BakedClipTest, ATrackWithoutKeysOrPastTheClipsTracksLeavesThePoseAlone) {
    const auto clip = swingClip(false);
    const BakedClip baked(*clip);
    const PartPose before = PartPose::of({7, 8, 9}, Quat::euler(10, 20, 30), {3, 3, 3});
    for (size_t track : {clip->tracks.size() - 1, clip->tracks.size(), size_t{99}}) {
        PartPose p = before;
        baked.apply(track, baked.cursor(0.3f), p);
        EXPECT_EQ(p.position.x, before.position.x);
        EXPECT_EQ(p.qy, before.qy);
        EXPECT_EQ(p.scale.z, before.scale.z);
    }
    EXPECT_EQ(&BakedClip::of(clip), &BakedClip::of(clip));  // baked once, shared
    EXPECT_GT(BakedClip::of(clip).bytes(), baked.sampleCount() * sizeof(float));
}

// Every time at, just before and just after each sample, and between samples, finds the sample at
// or before it and the fraction to the next, on clips whose keys split their spans unevenly.
TEST(BakedClipTest, TheCursorFindsTheSampleAtOrBeforeAnyTime) {
    auto uneven = std::make_shared<AnimationClip>();
    uneven->length = 2.13f;
    uneven->track("Hips", TrackProperty::Position).keys = {{0, {}}, {0.0101f, {1, 0, 0}}, {0.7f, {}}, {0.71f, {2, 0, 0}},
                                                          {1.999f, {}}, {2.13f, {3, 0, 0}}};
    auto brief = std::make_shared<AnimationClip>();
    brief->length = 0.005f;
    brief->track("Hips", TrackProperty::Position).keys = {{0, {}}, {0.005f, {1, 0, 0}}};
    for (const auto& clip : {swingClip(true), uneven, brief}) {
        const BakedClip baked(*clip);
        const std::vector<float>& times = baked.sampleTimes();
        std::vector<float> probes;
        for (size_t i = 0; i + 1 < times.size(); ++i) {
            probes.push_back(times[i]);
            probes.push_back(std::nextafter(times[i], 0.0f));
            probes.push_back(std::nextafter(times[i], 10.0f));
            probes.push_back((times[i] + times[i + 1]) * 0.5f);
        }
        for (float t : probes) {
            if (!(t > 0)) continue;
            const size_t want = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
            const BakedClip::Cursor c = baked.cursor(t);
            ASSERT_EQ(c.at, want) << clip->length << " s clip at " << t;
            EXPECT_EQ(c.f, std::clamp((t - times[want]) / (times[want + 1] - times[want]), 0.0f, 1.0f)) << t;
        }
        EXPECT_EQ(baked.cursor(clip->length).at, times.size() - 1);
        EXPECT_EQ(baked.cursor(-1).at, 0u);
    }
}

// Figures of two layouts that keep the same bones in a different order, posed by the animator.
class BakedFigureTest : public testing_support::WorldTest {
protected:
    static engine::PartsLayoutRef layout(bool tailFirst) {
        auto l = std::make_shared<engine::PartsLayout>();
        auto mesh = engine::meshgen::share(engine::meshgen::box({1, 1, 1}));
        const int hips = l->add("Hips", -1, {}, mesh, {});
        if (tailFirst) l->add("Tail", hips, {}, mesh, {});
        l->add("Head", hips, {}, mesh, {});
        l->add("Arm", hips, {}, mesh, {});
        if (!tailFirst) l->add("Tail", hips, PartPose::of({0, -1, 0}, Quat::identity()), mesh, {});
        return l;
    }
    engine::Animator* figure(const engine::PartsLayoutRef& l, const std::shared_ptr<AnimationClip>& clip) {
        auto* o = world.createObject("Figure");
        o->addComponent<engine::PosedParts>()->setLayout(l);
        auto* a = o->addComponent<engine::Animator>();
        auto c = std::make_shared<engine::AnimatorController>();
        c->states = {{"Swing", clip, 1, ""}};
        a->controller = c;
        a->awake();
        return a;
    }
    static const PartPose& part(engine::Animator* a, const char* path) {
        auto* f = a->gameObject().getComponent<engine::PosedParts>();
        return f->pose(static_cast<size_t>(f->find(path)));
    }
    // The pose every part of `a` should have at clip time `t`, from the keyed curves.
    static void expectPosedAt(engine::Animator* a, const AnimationClip& clip, float t) {
        auto* f = a->gameObject().getComponent<engine::PosedParts>();
        for (size_t p = 0; p < f->count(); ++p) {
            PartPose want = f->spec(p).rest;
            for (const auto& track : clip.tracks)
                if (track.path == f->spec(p).path) want = exactly(track, t, want);
            const PartPose& got = f->pose(p);
            SCOPED_TRACE(f->spec(p).path + " at " + std::to_string(t));
            EXPECT_NEAR(got.position.y, want.position.y, 1e-5f);
            EXPECT_NEAR(got.position.z, want.position.z, 1e-5f);
            EXPECT_NEAR(got.scale.x, want.scale.x, 1e-5f);
            EXPECT_LT(degreesApart(got, want), 0.5f);
        }
    }
};

TEST_F(BakedFigureTest, OneClipPosesTheRightPartsOnTwoLayouts) {
    const auto clip = swingClip(true);
    engine::Animator* a = figure(layout(false), clip);
    engine::Animator* b = figure(layout(true), clip);
    for (int k = 0; k < 20; ++k) {
        a->advance(0.037f);
        b->advance(0.037f);
        expectPosedAt(a, *clip, a->clipTime());
        expectPosedAt(b, *clip, b->clipTime());
    }
    EXPECT_EQ(part(a, "Hips/Tail").position.y, -1.0f);  // keyless track: the rest pose stays
}

TEST_F(BakedFigureTest, ANonLoopingClipHoldsItsLastKeysAndALoopingOneComesRound) {
    const auto once = swingClip(false);
    engine::Animator* a = figure(layout(false), once);
    a->advance(0.5f);
    a->advance(0.5f);  // 0.2 s past the end
    EXPECT_EQ(a->clipTime(), once->length);
    expectPosedAt(a, *once, once->length);
    EXPECT_NEAR(part(a, "Hips/Arm").scale.x, 1.2f, 1e-6f);

    const auto looped = swingClip(true);
    engine::Animator* b = figure(layout(false), looped);
    b->advance(0.7f);
    b->advance(0.35f);  // 0.25 s into the second cycle
    EXPECT_EQ(b->loopCount(), 1);
    EXPECT_NEAR(b->clipTime(), 0.25f, 1e-5f);
    expectPosedAt(b, *looped, 0.25f);
    b->advance(0.55f - 1e-4f);  // just short of the cycle's end: almost back at the first keys
    expectPosedAt(b, *looped, b->clipTime());
}

}  // namespace
