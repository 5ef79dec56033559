// URL opener: the address reaches the opener as one untouched argument, refusals, reaping.
#include "engine/app/url_opener.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/log.hpp"
#include "tests/engine/app/temp_dir.hpp"

namespace engine {
namespace {

using test_support::readFile;
using test_support::TempDir;
using test_support::writeFile;

// Polls `done` until it holds or ten seconds pass; the opener runs on its own schedule.
bool eventually(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        // The deadline is looked at only after `done` has failed, so the condition is tested at
        // least once and again after every sleep.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Processes whose parent is this one, zombies included.
std::vector<pid_t> children() {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // A process can exit between the listing and this read, and many entries of /proc are not
        // processes at all; both end up here and are skipped.
        if (!std::getline(stat, line)) continue;
        std::size_t close = line.rfind(')');  // the command name may hold spaces and parens
        if (close == std::string::npos) continue;
        // What follows the last parenthesis starts with the state and the parent's id: "12 (a) b)
        // S 7 ..." leaves " S 7 ...", which reads as state S and parent 7.
        std::istringstream rest(line.substr(close + 1));
        char state;
        pid_t parent;
        // /proc/self has a stat file too, but it names this process's own parent, so it fails the
        // comparison and the conversion to a number sees only numeric folder names.
        if (rest >> state >> parent && parent == getpid())
            found.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    }
    return found;
}

// Runs each test against a shell script in a fresh folder, named to openUrl through the
// environment variable kUrlOpenerEnv. The script turns every launch into a file that the test can
// wait for and read.
class UrlOpener : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        // The recorder writes its argument count and each argument in brackets, one call per
        // file; the rename makes a file appear only once complete.
        writeScript("#!/bin/sh\n"
                    "out='" + dir.path() + "/call.'$$\n"
                    "{ printf 'argc=%s\\n' \"$#\";"
                    " for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > \"$out.tmp\"\n"
                    "mv \"$out.tmp\" \"$out\"\n");
        setenv(kUrlOpenerEnv, script.c_str(), 1);
    }
    // The environment outlives the fixture, so the variable has to go before the folder it points
    // into is removed.
    void TearDown() override {
        unsetenv(kUrlOpenerEnv);
        log::setEcho(true);
    }

    // A newly written file is not executable, hence the chmod. writeFile has closed its stream by
    // then, which matters because Linux refuses to execute a file that is still open for writing.
    void writeScript(const std::string& text) {
        writeFile(script, text);
        chmod(script.c_str(), 0755);
    }

    // Returns the paths of finished recordings. Names ending in .tmp are skipped because the
    // script is still writing them.
    std::vector<std::string> calls() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::string name = entry.path().filename().string();
            if (name.starts_with("call.") && !name.ends_with(".tmp"))
                found.push_back(entry.path().string());
        }
        return found;
    }

    // Waits for the one call the opener records, returns what it got and clears it.
    std::string takeCall() {
        // This wait ends at the first recording, so a second one that arrives later goes unnoticed
        // here. A test that must rule out extra calls first waits for children() to become empty.
        if (!eventually([&] { return !calls().empty(); })) return "(opener never ran)";
        std::vector<std::string> found = calls();
        if (found.size() != 1) return "(opener ran " + std::to_string(found.size()) + " times)";
        std::string recorded = readFile(found[0]);
        // Clearing the recording lets the next takeCall in a loop start from none.
        std::filesystem::remove(found[0]);
        return recorded;
    }

    // script's initialiser uses dir, and members are initialised in declaration order, so dir has
    // to stay first.
    TempDir dir;
    std::string script = dir / "opener.sh";
};

TEST_F(UrlOpener, AddressArrivesAsOneUntouchedArgument) {
    // Several addresses below carry a touch command for this path. If a shell interpreted one of
    // them, the file would exist at the end of the test.
    const std::string pwned = dir / "pwned";
    const std::string urls[] = {
        "https://example.com/",
        "https://example.com/path with  spaces ",
        "https://example.com/?a=1;touch " + pwned,
        "https://example.com/$(touch " + pwned + ")",
        "https://example.com/`touch " + pwned + "`",
        "https://example.com/'single' \"double\" \\back\\slash",
        "https://example.com/a&&touch " + pwned + "||b|c>d<e",
        "https://example.com/*?[a-z]~#!%20${HOME}",
        "https://example.com/ --help -x",
        "HTTP://EXAMPLE.COM/UPPER",
        "https://example.com/ünïcödé/日本",
    };
    for (const std::string& url : urls) {
        ASSERT_TRUE(openUrl(url)) << url;
        // Taking the call before the next address is opened ties each recording to its own
        // address. An argc of 1 shows that spaces did not split it, and the brackets make a
        // trailing space count.
        EXPECT_EQ(takeCall(), "argc=1\n[" + url + "]\n") << url;
    }
    EXPECT_FALSE(std::filesystem::exists(pwned));
}

TEST_F(UrlOpener, RefusesAnythingButWebAddresses) {
    // The last entry passes its length, 20 characters of address plus the zero byte plus 6,
    // because a plain literal would end at the zero byte and leave an ordinary web address.
    const std::string refused[] = {
        "",
        "http://",
        "https://",
        "ftp://example.com/file",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "mailto:someone@example.com",
        "example.com",
        " https://example.com",
        "-https://example.com",
        "httpx://example.com",
        "https:/example.com",
        "https://example.com/\nsecond line",
        "https://example.com/\x1b[31mred",
        std::string("https://example.com/\0hidden", 27),
    };
    // Taken before the calls, so that linesSince returns only what they log: exactly one warning
    // for each refused address.
    uint64_t cursor = log::endCursor();
    for (const std::string& url : refused) EXPECT_FALSE(openUrl(url)) << url;
    std::vector<std::string> lines = log::linesSince(cursor);
    ASSERT_EQ(lines.size(), std::size(refused));
    for (const std::string& line : lines) EXPECT_TRUE(line.starts_with("[warn] refusing to open"))
        << line;

    // Only the accepted address may have reached the opener: wait until every opener started
    // has exited, then count the calls.
    ASSERT_TRUE(openUrl("https://example.com/ok"));
    ASSERT_TRUE(eventually([&] { return !calls().empty(); }));
    ASSERT_TRUE(eventually([] { return children().empty(); }));
    EXPECT_EQ(takeCall(), "argc=1\n[https://example.com/ok]\n");
}

TEST_F(UrlOpener, FinishedOpenersAreReapedNotLeftAsZombies) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(openUrl("https://example.com/" + std::to_string(i)));
    // The recordings stay in place here, as each shell writes to a name ending in its own process
    // id. Once all three exist the scripts are about to exit, and since children() also lists
    // zombies, an empty list means they were waited for as well.
    ASSERT_TRUE(eventually([&] { return calls().size() == 3; }));
    EXPECT_TRUE(eventually([] { return children().empty(); }))
        << children().size() << " opener processes still have this process as parent";
}

TEST_F(UrlOpener, MissingOpenerIsReportedWithTheFix) {
    const std::string missing = dir / "no-such-opener";
    setenv(kUrlOpenerEnv, missing.c_str(), 1);
    uint64_t cursor = log::endCursor();
    // A program that cannot be started makes openUrl itself return false, unlike one that starts
    // and then fails, as in the next test.
    EXPECT_FALSE(openUrl("https://example.com/"));
    std::vector<std::string> lines = log::linesSince(cursor);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("'" + missing + "'"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("xdg-utils"), std::string::npos) << lines[0];
}

TEST_F(UrlOpener, FailingOpenerIsReportedOnceItExits) {
    // Replaces the recorder from SetUp, so this opener leaves no call file and shows itself only
    // through its exit status.
    writeScript("#!/bin/sh\nexit 3\n");
    uint64_t cursor = log::endCursor();
    // Starting the script succeeds, so the result is true; status 3 is known only after it exits
    // and arrives later as a log line, which is why the log is polled.
    ASSERT_TRUE(openUrl("https://example.com/"));
    std::string seen;
    EXPECT_TRUE(eventually([&] {
        for (const std::string& line : log::linesSince(cursor))
            if (line.find("exited with status 3") != std::string::npos) seen = line;
        return !seen.empty();
    }));
    EXPECT_TRUE(seen.starts_with("[warn] URL opener '" + script + "'")) << seen;
}

}  // namespace
}  // namespace engine
