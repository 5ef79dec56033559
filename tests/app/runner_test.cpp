// The headless runner's flags, script errors and exit codes, through the real executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/app/prefs.hpp"
#include "tests/support/run_game.hpp"

namespace {

using testing_support::runGame;
using testing_support::runGameArgs;

// Starts the game executable with a script or a set of flags and judges the run from outside, by
// its exit code, its two output streams and, in a few tests, the files it leaves. runGame takes
// script text plus extra flags, while runGameArgs takes the whole command line and, optionally,
// text for standard input. Scripts that need one run and simple text checks are rows of
// ScriptCase; cases with prepared files, several runs or a changed environment have tests of their
// own.
struct ScriptCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that GoogleTest allows there.
    const char* name;
    const char* script;
    int exitCode;
    const char* errContains;  // empty: stderr may say anything
    // Looked for anywhere in stdout; an empty text is found at position 0, so it demands nothing.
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

// The rows fix the exit codes: 0 for a script that runs through or quits, 1 for a failed expect, 2
// for a refused line or value, 3 for a screenshot that cannot be written. Messages count script
// lines from 1, so the failed expect after "frames 2" is reported at script.txt:2. QuitEndsEarly
// passes although its second line is no command, so lines after quit must not be judged. The
// frames limit matches the seconds limit at 60 frames a second: 86400 * 60 = 5184000.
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
        ScriptCase{"BadNumber", "wait soon\n", 2, "script.txt:1: SECONDS must be a number from 0 to 86400, got 'soon'", ""},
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
                   "no public field 'startCameraRotation.w'", ""},
        // Bytes that are not UTF-8 are shown replaced, never an abort.
        ScriptCase{"FailedExpectWithBytesThatAreNotUtf8", "expect time.frame == \"\xff\xfe\"\n", 1,
                   "expect failed: time.frame == \"\\\"\xEF\xBF\xBD\xEF\xBF\xBD\\\"\" (seen 0)", ""},
        ScriptCase{"GetOfBytesThatAreNotUtf8", "get \xc3\x28/x\n", 2, "no active object at path '\xEF\xBF\xBD(/x'", ""},
        ScriptCase{"DeeplyNestedExpectValue", "expect time.frame == [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                   "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\n", 2, "nested deeper than 64 levels", ""},
        // Huge times are refused instead of overflowing into zero work.
        ScriptCase{"WaitOfAHugeTime", "wait 1e30\n", 2, "SECONDS must be a number from 0 to 86400, got '1e30'", ""},
        ScriptCase{"SwipeOfAHugeTime", "swipe 0 0 10 10 1e30\n", 2, "SECONDS must be a number from 0 to 86400", ""},
        ScriptCase{"FramesBeyondADay", "frames 99999999999\n", 2, "N must be a whole number from 0 to 5184000", ""},
        ScriptCase{"ScreenBeyondItsBound", "screen 99999 99999\n", 2, "W must be a whole number from 1 to 8192", ""},
        ScriptCase{"ScreenshotThatCannotBeWritten", "screenshot /nonexistent-folder/shot.png\n", 3,
                   "script.txt:1: screenshot /nonexistent-folder/shot.png", ""},
        ScriptCase{"CountOfAMissingPath", "count Nowhere/Here\n", 2, "count: no active object at path 'Nowhere/Here'", ""},
        ScriptCase{"SetAReflectedField", "set Camera.nearClipPlane 0.5\nexpect Camera.nearClipPlane == 0.5\n", 0, "", ""},
        ScriptCase{"SetWithAValueOfTheWrongKind", "set Camera.nearClipPlane near\n", 2,
                   "set Camera: 'nearClipPlane' wants a finite number", ""},
        ScriptCase{"SetOfAnUnknownField", "set Camera.nearClip 0.5\n", 2, "set Camera: no public field 'nearClip'", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Runner, BadFlagsExitWithTwoAndNameTheFlag) {
    struct FlagCase {
        std::vector<std::string> args;
        const char* message;
    };
    // Each command line has one fault. For --dt, 0 and 1e-9 both fall below the minimum of 0.0001;
    // for --screen, 99999 and 20000 lie above 8192; --audio-out stands last so that its value is
    // missing.
    for (const FlagCase& c : {FlagCase{{"--headless", "--seed", "x"}, "--seed needs a whole number"},
                              FlagCase{{"--headless", "--dt", "0"}, "--dt needs seconds per frame"},
                              FlagCase{{"--headless", "--screen", "100"}, "--screen needs WIDTHxHEIGHT"},
                              FlagCase{{"--headless", "--wat"}, "unknown flag '--wat'"},
                              FlagCase{{"--headless", "--system-language", "Klingon"}, "--system-language needs"},
                              FlagCase{{"--headless", "--script", "/nonexistent/s.txt"}, "cannot read script"},
                              FlagCase{{"--headless", "--audio-out"}, "--audio-out needs a WAV file path"},
                              FlagCase{{"--headless", "--script", "/tmp"}, "script '/tmp' is a folder"},
                              FlagCase{{"--headless", "--bot", "--seconds", "1e30"}, "--seconds needs a number of seconds from 0 to 86400"},
                              FlagCase{{"--headless", "--dt", "1e-9"}, "--dt needs seconds per frame from 0.0001 to 1"},
                              FlagCase{{"--headless", "--screen", "99999x99999"}, "each from 1 to 8192"},
                              FlagCase{{"--headless", "--screen", "20000x20000"}, "each from 1 to 8192"}}) {
        auto r = runGameArgs(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.back();
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(Runner, HelpListsTheFlags) {
    auto r = runGameArgs({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* flag : {"--headless", "--seed", "--dt", "--prefs", "--script", "--screen", "--orientation",
                             "--system-language", "--bot-controller", "Space", "Right-button drag", "Wheel",
                             "--mute", "--audio-out"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

TEST(Runner, HelpNamesEveryEnvironmentVariableTheProgramReads) {
    auto r = runGameArgs({"--help"});
    for (const char* name : {"BONESIEGE_ASSETS", "BONESIEGE_URL_OPENER", "XDG_DATA_HOME", "HOME", "LC_ALL", "LC_MESSAGES",
                             "LANG", "SDL_VIDEODRIVER", "DISPLAY"})
        EXPECT_NE(r.out.find(name), std::string::npos) << name;
}

// Counting a component type that no object has prints 0, whereas a path that does not exist is
// refused with exit code 2, as the table's CountOfAMissingPath row shows.
TEST(Runner, CountsObjectsUnderAPathAndOfAComponentType) {
    // The wait passes the intro and prints nothing; each of the six commands after it prints one
    // line, so lines[0] to lines[5] follow their order.
    auto r = runGame("wait 3.1\ncount :Camera\ncount :NoSuchType\ncount Canvas/SafeArea/MenuCanvas\nget Canvas/SafeArea/MenuCanvas\n"
                     "count Canvas:Button\ncount Canvas/SafeArea/MenuCanvas:Button\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto lines = r.lines();
    // Must stop the test on a mismatch, since the checks below index up to lines[5].
    ASSERT_EQ(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[0], "1");  // the one camera of the battlefield
    EXPECT_EQ(lines[1], "0");
    const auto menu = nlohmann::json::parse(lines[3]);
    // A path without a component type counts the object's active children, so the number is
    // compared with the children array that get prints for the same object.
    EXPECT_EQ(std::stoul(lines[2]), menu["children"].size()) << "every child of the menu canvas is active";
    EXPECT_GT(std::stoi(lines[5]), 0);
    EXPECT_GE(std::stoi(lines[4]), std::stoi(lines[5])) << "the whole canvas holds at least the menu's buttons";
}

TEST(Runner, SetWritesAFieldTheGameThenUses) {
    auto r = runGame("wait 3.1\nset PlayerHealth.CurrentHealth 55\nget PlayerHealth.CurrentHealth\n"
                     "set \"Main Camera\":Camera.enabled false\nget \"Main Camera\":Camera.enabled\n"
                     "set PlayerHealth.count 1\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "55\nfalse\n");
    EXPECT_NE(r.err.find("script.txt:6: set PlayerHealth: 'count' is a computed view"), std::string::npos) << r.err;
}

TEST(Runner, APreferenceFileThatIsNotAStoreIsRefusedAndKept) {
    testing_support::TempFolder tmp;
    const std::string notes = tmp.file("notes.txt");
    { std::ofstream(notes) << "shopping: bread, milk\n"; }
    // The block above ends the stream's life, so the text is flushed before the runner opens the
    // file.
    auto r = runGameArgs({"--headless", "--prefs", notes, "--frames", "1"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("'" + notes + "' is not a Bone Siege preference store"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    std::ifstream in(notes);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "shopping: bread, milk\n");
    // SQLite keeps its write-ahead log beside the database in a file with the suffix -wal; the
    // refused open must not leave one behind.
    EXPECT_FALSE(std::filesystem::exists(notes + "-wal"));
}

TEST(Runner, AStoredStringThatIsNotUtf8PrintsReplaced) {
    testing_support::TempFolder tmp;
    const std::string store = tmp.file("p.sqlite3");
    // 0xFF occurs nowhere in valid UTF-8. The escape ends before r because r is no hex digit; a
    // letter from a to f there would be taken into it.
    ASSERT_TRUE(engine::PrefStore::open(store, nullptr)->setString("language", "t\xFFr"));
    auto r = runGame("get prefs.language\nget prefs\nexpect prefs.language == \"x\"\n", {"--prefs", store});
    // The last expect fails on purpose, so that the stored value also passes through the failure
    // message.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    auto lines = r.lines();
    ASSERT_GE(lines.size(), 2u) << r.out;
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character, which takes the place of
    // the one bad byte while t and r stay.
    EXPECT_EQ(lines[0], "\"t\xEF\xBF\xBDr\"");
    EXPECT_NE(lines[1].find("\"language\":\"t\xEF\xBF\xBDr\""), std::string::npos) << lines[1];
    EXPECT_NE(r.err.find("(seen \"t\xEF\xBF\xBDr\")"), std::string::npos) << r.err;
}

TEST(Runner, StoreWarningIsPrintedOnce) {
    testing_support::TempFolder tmp;
    const std::string empty = tmp.file("empty.sqlite3");
    { std::ofstream{empty}; }
    // An empty file is accepted with a warning and exit code 0, unlike the text file that is
    // refused as no store.
    auto r = runGameArgs({"--headless", "--prefs", empty, "--frames", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    size_t first = r.err.find("was empty (0 bytes)");
    // Needed before the second search: npos + 1 wraps to 0, which would start that search at the
    // beginning of the text.
    ASSERT_NE(first, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("was empty (0 bytes)", first + 1), std::string::npos) << r.err;
}

// Without a display the game plays a bot battle instead, and that battle never touches the player's store.
TEST(Runner, NoDisplayFallbackPlaysOnAStoreOfItsOwn) {
    testing_support::TempFolder tmp;
    const std::string store = tmp.file("player.sqlite3");
    ASSERT_EQ(runGameArgs({"--headless", "--prefs", store, "--frames", "1"}).exitCode, 0);
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    // An optional keeps a variable that was unset apart from one set to an empty text; entry i
    // belongs to names[i].
    std::vector<std::optional<std::string>> saved;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        // The value is copied before unsetenv, after which the pointer from getenv may no longer
        // be used.
        saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        unsetenv(n);
    }
    // Leaves out --headless, since the fallback has to be entered for lack of a display.
    auto r = runGameArgs({"--prefs", store, "--seconds", "20", "--seed", "3"});
    // Restores the environment before the checks on this run, so that later tests in this process
    // find their display again. Variables that were unset stay unset.
    for (size_t i = 0; i < saved.size(); ++i)
        if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("preferences in memory only"), std::string::npos) << r.err;
    // Reads the player's store back in a fresh run: a LASTSCORE entry would mean that the battle
    // had written to it.
    auto after = runGame("get prefs\n", {"--prefs", store});
    EXPECT_EQ(after.out.find("LASTSCORE"), std::string::npos) << after.out;
}

TEST(Runner, ScriptFromStandardInput) {
    testing_support::TempFolder tmp;
    // The script name - stands for standard input, which the second argument supplies.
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
    // Two runs that print nothing would also be equal, so the output must hold something.
    EXPECT_FALSE(a.out.empty());
}

}  // namespace
