// The intro clip in whole runs: it plays for the file's length and leads to the menu; a damaged or
// missing clip is named in one line and the menu comes at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/run_game.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::runGame;

TEST(IntroVideoScenario, TheClipPlaysItsLengthThenTheMenuOpens) {
    auto r = runGame(
        "expect VideoPlayer.isPlaying == true\n"
        "expect VideoPlayer.length >= 2.99\n"
        "expect VideoPlayer.length <= 3.02\n"
        "wait 2.9\n"
        "expect StartApp:StartApp.enabled == true\n"
        "wait 0.2\n"
        "expect MenuManager.TOBATTLE == false\n");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find("video:"), std::string::npos) << r.err;
}

// A copy of the assets whose intro clip is broken in the given way.
struct BrokenIntro {
    testing_support::TempFolder assets;
    explicit BrokenIntro(bool damaged) {
        fs::copy(fs::path(BONESIEGE_ASSET_DIR), assets.path(), fs::copy_options::recursive);
        const fs::path clip = fs::path(assets.path()) / "video" / "intro.webm";
        fs::remove(clip);
        if (damaged) std::ofstream(clip) << "RIFF this is not a video at all";
        setenv("BONESIEGE_ASSETS", assets.path().c_str(), 1);
    }
    ~BrokenIntro() { unsetenv("BONESIEGE_ASSETS"); }
};

TEST(IntroVideoScenario, ADamagedOrMissingClipIsNamedAndTheMenuComesAtOnce) {
    for (bool damaged : {true, false}) {
        BrokenIntro broken(damaged);
        auto r = runGame("frames 3\nexpect MenuManager.TOBATTLE == false\n");
        EXPECT_EQ(r.exitCode, 0) << (damaged ? "damaged: " : "missing: ") << r.out << r.err;
        EXPECT_NE(r.err.find("intro.webm"), std::string::npos) << r.err;
    }
}

}  // namespace
