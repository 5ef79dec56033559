// The headless runner's flags, script errors and exit codes, through the real executable.
#include <gtest/gtest.h>

#include "tests/support/run_game.hpp"

namespace {

using testing_support::runGame;
using testing_support::runGameArgs;

struct ScriptCase {
    const char* name;
    const char* script;
    int exitCode;
    const char* errContains;  // empty: stderr may say anything
    const char* outContains;
};

class RunnerScripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(RunnerScripts, ExitCodeAndMessage) {
    const ScriptCase& c = GetParam();
    auto r = runGame(c.script);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.errContains), std::string::npos) << r.err;
    EXPECT_NE(r.out.find(c.outContains), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunnerScripts,
    ::testing::Values(
        ScriptCase{"Empty", "# nothing but a comment\n\n", 0, "", ""},
        ScriptCase{"FramesAndTime", "frames 5\nexpect time.frame == 5\nwait 1\nexpect time.time >= 1.08\n", 0, "", ""},
        ScriptCase{"GetPrintsJson", "get time\n", 0, "", "{\"deltaTime\":0,\"frame\":0"},
        ScriptCase{"AbsentPrefIsNull", "get prefs.NOPE\nexpect prefs.NOPE == null\n", 0, "", "null"},
        ScriptCase{"FailedExpectNamesLineAndValues", "frames 2\nexpect time.frame == 3\nframes 1\n", 1,
                   "script.txt:2: expect failed: time.frame == 3 (seen 2)", ""},
        ScriptCase{"ExpectStopsTheRun", "expect time.frame > 0\nget time\n", 1, "script.txt:1:", ""},
        ScriptCase{"UnknownCommand", "frames 1\njump 3\n", 2, "script.txt:2: unknown command 'jump'", ""},
        ScriptCase{"BadNumber", "wait soon\n", 2, "script.txt:1: SECONDS must be a number, got 'soon'", ""},
        ScriptCase{"WrongArgCount", "tap 10\n", 2, "script.txt:1: usage: tap X Y", ""},
        ScriptCase{"BadOperator", "expect time.frame ~ 1\n", 2, "unknown comparison '~'", ""},
        ScriptCase{"UnknownTarget", "get Nowhere/Thing\n", 2, "no active object at path 'Nowhere/Thing'", ""},
        ScriptCase{"UnknownCall", "call Nothing.Here\n", 2, "'Nothing.Here' is not an exposed operation", ""},
        ScriptCase{"BadOrientation", "orientation Sideways\n", 2, "unknown orientation 'Sideways'", ""},
        ScriptCase{"UnclosedQuote", "expect prefs.X == \"open\n", 2, "unclosed double quote", ""},
        ScriptCase{"QuitEndsEarly", "quit\njump\n", 0, "", ""},
        ScriptCase{"QuotedPathWithASpace", "get \"Main Camera\":Camera.nearClipPlane\n", 0, "", ""},
        // After the intro, the battlefield: an object's own field, and one component of a vector.
        ScriptCase{"ObjectFieldAndVectorComponent",
                   "wait 3.1\nexpect CameraHolder:eulerAngles.y == 180\nexpect CameraHolder:position == [0, 5.72, -13.67]\n"
                   "expect BattleManager.startCameraRotation.x == 359\n",
                   0, "", ""},
        // The play button lies on the default 1080x1920 screen; a scene object has no screen rectangle.
        ScriptCase{"ScreenRectOfAnElement",
                   "wait 3.1\nexpect PlayButton:screenRect.width > 50\nexpect PlayButton:screenRect.x >= 0\n"
                   "expect PlayButton:screenRect.y >= 0\nexpect PlayButton:screenRect.y < 1920\nget PlayButton:screenRect\n",
                   0, "", "\"height\":"},
        ScriptCase{"ScreenRectOfASceneObject", "wait 3.1\nget CameraHolder:screenRect\n", 2,
                   "'CameraHolder' is not a user-interface element", ""},
        ScriptCase{"VectorComponentOutOfRange", "wait 3.1\nget BattleManager.startCameraRotation.w\n", 2,
                   "no public field 'startCameraRotation.w'", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Runner, BadFlagsExitWithTwoAndNameTheFlag) {
    struct FlagCase {
        std::vector<std::string> args;
        const char* message;
    };
    for (const FlagCase& c : {FlagCase{{"--headless", "--seed", "x"}, "--seed needs a whole number"},
                              FlagCase{{"--headless", "--dt", "0"}, "--dt needs seconds per frame"},
                              FlagCase{{"--headless", "--screen", "100"}, "--screen needs WIDTHxHEIGHT"},
                              FlagCase{{"--headless", "--wat"}, "unknown flag '--wat'"},
                              FlagCase{{"--headless", "--system-language", "Klingon"}, "--system-language needs"},
                              FlagCase{{"--headless", "--script", "/nonexistent/s.txt"}, "cannot read script"}}) {
        auto r = runGameArgs(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.back();
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(Runner, HelpListsTheFlags) {
    auto r = runGameArgs({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* flag : {"--headless", "--seed", "--dt", "--prefs", "--script", "--screen", "--orientation",
                             "--system-language", "--bot-controller", "Space", "Right-button drag", "Wheel"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

TEST(Runner, ScriptFromStandardInput) {
    testing_support::TempFolder tmp;
    auto r = runGameArgs({"--headless", "--prefs", tmp.file("p.db"), "--script", "-"}, "frames 3\nget time.frame\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "3\n");
}

TEST(Runner, SameSeedAndScriptPrintTheSameTwice) {
    const char* script = "wait 2\nget time\nget prefs\n";
    auto a = runGame(script, {"--seed", "5"});
    auto b = runGame(script, {"--seed", "5"});
    EXPECT_EQ(a.exitCode, 0);
    EXPECT_EQ(a.out, b.out);
    EXPECT_FALSE(a.out.empty());
}

}  // namespace
