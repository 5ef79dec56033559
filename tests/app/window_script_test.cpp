// The automation script against the real window on a private X server: the click reaches the game
// through the window's own events, the screenshot reads the window, quit closes it, exit codes hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/png_file.hpp"
#include "tests/support/run_game.hpp"
#include "tests/support/xvfb_server.hpp"

namespace {

using testing_support::runGameArgs;

class WindowScript : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(xvfb.start(&why)) << "the window tests need Xvfb (scripts/setup installs it): " << why;
        setenv("DISPLAY", xvfb.display().c_str(), 1);
    }
    void TearDown() override { unsetenv("DISPLAY"); }
    // The windowed game (no --headless) with a script, muted, on a fresh store.
    testing_support::GameRun run(const std::string& script) {
        const std::string file = dir.file("s.txt");
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fputs(script.c_str(), f);
        std::fclose(f);
        return runGameArgs({"--mute", "--screen", "360x640", "--prefs", dir.file("p.db"), "--script", file});
    }
    testing_support::XvfbServer xvfb;
    testing_support::TempFolder dir;
};

TEST_F(WindowScript, AClickInTheWindowStartsTheBattleAndTheScreenshotShowsIt) {
    const std::string shot = dir.file("battle.png");
    auto r = run("wait 3.3\n"
                 "expect MenuManager.TOBATTLE == false\n"
                 "click Canvas/SafeArea/MenuCanvas/PlayButton\n"
                 "expect MenuManager.TOBATTLE == true\n"
                 "wait 0.5\n"
                 "screenshot " + shot + "\n"
                 "quit\n");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    std::string error;
    auto png = engine::readPng(shot, &error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->width, 360);
    EXPECT_EQ(png->height, 640);
}

TEST_F(WindowScript, AFailedExpectAndABadLineKeepTheirExitCodes) {
    EXPECT_EQ(run("frames 2\nexpect time.frame == 99999\nquit\n").exitCode, 1);
    EXPECT_EQ(run("frames 2\nteleport 1 2\nquit\n").exitCode, 2);
}

}  // namespace
