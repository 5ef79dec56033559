// Frame figures over a sliding second, and the log line once a minute.
#include "engine/app/frame_stats.hpp"

#include <gtest/gtest.h>

namespace {

TEST(FrameStats, FiguresFollowTheLastSecondOnly) {
    engine::FrameStats s;
    for (int i = 0; i < 120; ++i) s.add(1.0 / 30);  // four seconds at 30 fps
    EXPECT_NEAR(s.fps(), 30, 0.6);
    EXPECT_NEAR(s.meanMs(), 33.3, 0.1);
    s.add(0.1);  // one slow frame
    EXPECT_NEAR(s.worstMs(), 100, 1e-6);
    for (int i = 0; i < 120; ++i) s.add(1.0 / 60);  // two seconds at 60 fps push the slow frame out
    EXPECT_NEAR(s.fps(), 60, 1.1);
    EXPECT_NEAR(s.worstMs(), 16.7, 0.1);
    EXPECT_NE(s.text().find("60 fps"), std::string::npos) << s.text();
}

TEST(FrameStats, OneLogLinePerMinuteOfFrames) {
    engine::FrameStats s;
    int lines = 0;
    for (int i = 0; i < 60 * 150; ++i) {  // 150 s at 60 fps
        s.add(1.0 / 60);
        if (auto line = s.minuteLine()) {
            ++lines;
            EXPECT_EQ(line->rfind("frame: ", 0), 0u) << *line;
        }
    }
    EXPECT_EQ(lines, 2);
}

TEST(FrameStats, ABackwardClockIsIgnored) {
    engine::FrameStats s;
    s.add(-1);
    EXPECT_EQ(s.fps(), 0);
    EXPECT_EQ(s.meanMs(), 0);
}

}  // namespace
