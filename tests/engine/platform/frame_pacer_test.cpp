// Frame pacing: waits fill the rest of the frame at the target rate, a late frame restarts the
// schedule, and no target means no waiting.
#include <gtest/gtest.h>

#include "engine/platform/frame_pacer.hpp"

namespace {

TEST(FramePacer, WaitsForTheRestOfTheFrameAtTheTargetRate) {
    engine::FramePacer p;
    EXPECT_DOUBLE_EQ(p.beginFrame(10.0, 50), 0);  // the first frame has no predecessor
    EXPECT_NEAR(p.waitSeconds(10.005, 50), 0.015, 1e-9);
    EXPECT_NEAR(p.beginFrame(10.02, 50), 0.02, 1e-9);
    EXPECT_NEAR(p.waitSeconds(10.03, 50), 0.01, 1e-9);
}

TEST(FramePacer, KeepsTheScheduleWhenAFrameStartsALittleLate) {
    engine::FramePacer p;
    p.beginFrame(0, 100);
    p.beginFrame(0.012, 100);  // 2 ms late: the next is still due at 0.02
    EXPECT_NEAR(p.waitSeconds(0.015, 100), 0.005, 1e-9);
}

TEST(FramePacer, RestartsTheScheduleAfterALongStall) {
    engine::FramePacer p;
    p.beginFrame(0, 100);
    p.beginFrame(0.5, 100);  // far behind: no burst of catch-up frames
    EXPECT_NEAR(p.waitSeconds(0.5, 100), 0.01, 1e-9);
}

TEST(FramePacer, NoTargetNeverWaits) {
    engine::FramePacer p;
    p.beginFrame(0, -1);
    EXPECT_DOUBLE_EQ(p.waitSeconds(0.0001, -1), 0);
    EXPECT_DOUBLE_EQ(p.waitSeconds(0.0001, 0), 0);
    EXPECT_NEAR(p.beginFrame(0.25, -1), 0.25, 1e-12);
}

}  // namespace
