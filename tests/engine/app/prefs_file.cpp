// Preference store on disk: crash durability, damaged files, unusable paths, failed writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/app/log.hpp"
#include "engine/app/prefs.hpp"
#include "tests/engine/app/temp_dir.hpp"

namespace engine {
namespace {

using test_support::readFile;
using test_support::TempDir;
using test_support::writeFile;

// Exercises the on-disk preference store through real files in a temporary folder. Tests open the
// store at the fixture's `path`, change or damage what is there, then compare values, warnings,
// log lines and the files left in the folder, often after a second open. Cases that need a crash,
// several processes or a resource limit run in forked children, which report through an exit code
// or the signal that ended them, while the parent asserts. Tables of damaged files and unusable
// paths each feed one shared test body. `path` stays writable because some tests point it
// elsewhere before opening.
class PrefFile : public ::testing::Test {
protected:
    // Echo is a setting outside the fixture, so TearDown has to turn it back on. It is off during
    // tests because many of them provoke warnings on purpose.
    void SetUp() override { log::setEcho(false); }
    void TearDown() override { log::setEcho(true); }

    // Starting from "unset" proves that open() itself clears the warning; a call that left the
    // argument untouched would fail the check.
    std::unique_ptr<PrefStore> openClean() {
        std::string warning = "unset";
        auto store = PrefStore::open(path, &warning);
        EXPECT_EQ(warning, "");
        return store;
    }

    // Files in the folder whose names start with the store's name followed by ".damaged-".
    std::vector<std::string> movedAside() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().starts_with("prefs.sqlite3.damaged-"))
                found.push_back(entry.path().string());
        // directory_iterator promises no order, so sorting keeps the result repeatable.
        std::sort(found.begin(), found.end());
        return found;
    }

    TempDir dir;
    // Built from `dir`, so it must stay declared after it: members are initialised in declaration
    // order.
    std::string path = dir / "prefs.sqlite3";
};

// Runs `child` in a forked process and returns its wait status. The child must end the process
// itself (_exit or a signal); gtest assertions do not work there.
int inChild(const std::function<void()>& child) {
    // The child works on a copy of the parent's memory. Nothing it assigns is seen by the parent;
    // only files and the wait status come back.
    pid_t pid = fork();
    if (pid == 0) {
        child();
        // Reached only if `child` returns instead of ending the process. No body passed to this
        // helper uses 100, so the code is unmistakable. _exit also skips the exit handlers and
        // stdio buffers inherited from the parent.
        _exit(100);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST_F(PrefFile, ValuesSurviveCloseAndReopen) {
    {
        // The inner block destroys this store before the second open, so the values checked below
        // have to come from disk.
        auto store = openClean();
        EXPECT_EQ(store->path(), path);
        store->setString("FIRSTTIME", "1");
        store->setInt("SettingQuality", 5);
        store->setFloat("HIGHSCOREFL", 125.4317f);
    }
    auto store = openClean();
    EXPECT_EQ(store->getString("FIRSTTIME"), "1");
    EXPECT_EQ(store->getInt("SettingQuality"), 5);
    // Exact comparison on purpose: 125.4317 has no exact binary form, so the very same float must
    // come back, with no loss from rounding on the way.
    EXPECT_EQ(store->getFloat("HIGHSCOREFL"), 125.4317f);
}

TEST_F(PrefFile, ValueSurvivesAKillRightAfterTheSetReturns) {
    int status = inChild([&] {
        auto store = PrefStore::open(path, nullptr);
        store->setString("HealtPotCount", "2");
        store->setInt("SettingController", 1);
        // A refused write ends the child normally, which fails the signal check in the parent
        // instead of showing up later as a puzzling value mismatch.
        if (!store->setFloat("LASTSCOREFl", 61.5f)) _exit(1);
        kill(getpid(), SIGKILL);  // no destructor, no checkpoint, no flush
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    // openClean also requires that recovering from the kill raises no warning.
    auto store = openClean();
    EXPECT_EQ(store->getString("HealtPotCount"), "2");
    EXPECT_EQ(store->getInt("SettingController"), 1);
    EXPECT_EQ(store->getFloat("LASTSCOREFl"), 61.5f);
}

// A store killed mid-run keeps its write-ahead log beside it; a player who then deletes the store
// to start afresh (and not the log) must get a fresh store, not the old one replayed into it.
TEST_F(PrefFile, ALogLeftBesideADeletedStoreIsNotReplayedIntoTheNewOne) {
    int status = inChild([&] {
        auto store = PrefStore::open(path, nullptr);
        if (!store->setFloat("HIGHSCOREFL", 612.5f) || !store->setInt("SettingController", 1)) _exit(1);
        kill(getpid(), SIGKILL);  // no checkpoint: the values live in the -wal file only
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // Guards the premise: without a leftover log the rest would pass without testing anything.
    ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
    // Read before the reopen, which is expected to rename this file.
    const std::string log = readFile(path + "-wal");
    std::filesystem::remove(path);
    // The player starts the game again a while later; a log seconds old may be another game's
    // that is making the store right now, and is left alone.
    for (const char* suffix : {"-wal", "-shm"}) {
        // Backdating by a minute stands in for the wait, so the test need not sleep. Either file
        // may be absent, hence the check.
        const auto file = std::filesystem::path(path + suffix);
        if (std::filesystem::exists(file))
            std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::minutes(1));
    }

    {
        auto store = openClean();
        // -1 was never stored (the old values were 612.5 and 1), so getting it back means the key
        // is absent.
        EXPECT_EQ(store->getFloat("HIGHSCOREFL", -1), -1);
        EXPECT_EQ(store->getInt("SettingController", -1), -1);
        store->setInt("SettingQuality", 2);
    }
    // The old log is kept aside with its bytes, and the new store works across a reopen.
    std::vector<std::string> keptLogs;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        // Other leftovers may be set aside under the same prefix; only the log is counted and
        // compared.
        if (name.starts_with("prefs.sqlite3.orphaned-") && name.ends_with("-wal")) keptLogs.push_back(entry.path().string());
    }
    ASSERT_EQ(keptLogs.size(), 1u);
    EXPECT_EQ(readFile(keptLogs[0]), log);
    // A second open checks that the old values do not surface later either, and that the new
    // store's own write lasted.
    auto store = openClean();
    EXPECT_EQ(store->getInt("SettingQuality"), 2);
    EXPECT_EQ(store->getFloat("HIGHSCOREFL", -1), -1);
}

TEST_F(PrefFile, AKillInsideATransactionKeepsNoneOfIt) {
    // The temporary store is destroyed at the end of this statement, so no open database
    // connection is carried across the fork.
    openClean()->setString("LASTSCORE", "0:20.016");
    int status = inChild([&] {
        auto store = PrefStore::open(path, nullptr);
        // One key already exists and two are new, so undoing the batch must both restore an
        // overwritten value and drop added keys.
        store->transaction([](PrefStore::Batch& b) {
            b.setString("LASTSCORE", "0:12.016");
            b.setFloat("LASTSCOREFl", 12.016f);
            b.setString("HIGHSCORE", "0:12.016");
            kill(getpid(), SIGKILL);  // between the writes of one record
            return true;
        });
        // Only reached if the kill did not happen; the normal exit then fails the signal check
        // below.
        _exit(1);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    auto store = openClean();
    EXPECT_EQ(store->getString("LASTSCORE"), "0:20.016");
    EXPECT_FALSE(store->find("LASTSCOREFl"));
    EXPECT_FALSE(store->find("HIGHSCORE"));
}

TEST_F(PrefFile, ATransactionWhoseBodySaysNoKeepsNothing) {
    auto store = openClean();
    store->setInt("k", 1);
    // The writes themselves are valid; the false return alone must undo them, putting `k` back to
    // 1 and removing `other`.
    EXPECT_FALSE(store->transaction([](PrefStore::Batch& b) {
        b.setInt("k", 2);
        b.setInt("other", 3);
        return false;
    }));
    EXPECT_EQ(store->getInt("k"), 1);
    EXPECT_FALSE(store->find("other"));
    EXPECT_TRUE(store->transaction([](PrefStore::Batch& b) {
        // Reads inside the batch and doubles as a check of the rollback: 1 + 10 gives 11, whereas
        // a leaked 2 would give 12.
        b.setInt("k", b.getInt("k") + 10);
        return true;
    }));
    EXPECT_EQ(store->getInt("k"), 11);
}

TEST_F(PrefFile, ANaNInsideATransactionFailsAllOfIt) {
    auto store = openClean();
    // The body ignores the result of setFloat and returns true, so the batch has to remember the
    // failed write by itself and also undo the earlier, valid `k`.
    EXPECT_FALSE(store->transaction([](PrefStore::Batch& b) {
        b.setInt("k", 2);
        b.setFloat("f", std::numeric_limits<float>::quiet_NaN());
        return true;
    }));
    EXPECT_FALSE(store->find("k"));
}

// Several games started at once on a store that does not exist yet: every one gets the file store,
// none sees a half-made one, and every value each wrote is there afterwards.
TEST_F(PrefFile, SimultaneousFirstStartsAllGetTheFileStore) {
    constexpr int kGames = 12;
    std::vector<pid_t> children;
    for (int g = 0; g < kGames; ++g) {
        // Forks directly because inChild waits for its child, which would run the games one after
        // another and remove the race.
        pid_t pid = fork();
        if (pid == 0) {
            std::string warning;
            auto store = PrefStore::open(path, &warning);
            // Exit code 3 means a warning or a store that is not at `path`, such as the memory
            // fallback with its empty path; 4 means the write failed. The parent prints the raw
            // wait status, where on Linux code 3 appears as 768.
            if (!warning.empty() || store->path() != path) _exit(3);
            _exit(store->setInt("game" + std::to_string(g), g) ? 0 : 4);
        }
        children.push_back(pid);
    }
    // Every child must have ended before the store is opened here, or a value could be missing
    // merely because its writer was still running.
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    auto store = openClean();
    // The default of -1 keeps a missing key apart from game 0, which really stores 0.
    for (int g = 0; g < kGames; ++g) EXPECT_EQ(store->getInt("game" + std::to_string(g), -1), g) << g;
    // No game may have mistaken another's half-made file for a damaged one.
    EXPECT_TRUE(movedAside().empty());
}

TEST_F(PrefFile, NamedFileThatIsNotAStoreIsRefusedAndLeftAsItIs) {
    writeFile(path, "my notes, not a database\n");
    std::string warning;
    // Unlike open(), which moves a damaged file aside and starts afresh, openNamed returns null
    // and must not alter the file.
    auto store = PrefStore::openNamed(path, &warning);
    EXPECT_EQ(store, nullptr);
    EXPECT_NE(warning.find("is not a Bone Siege preference store"), std::string::npos) << warning;
    EXPECT_NE(warning.find("left as it is"), std::string::npos) << warning;
    EXPECT_EQ(readFile(path), "my notes, not a database\n");
    EXPECT_TRUE(movedAside().empty());
}

TEST_F(PrefFile, NamedFileThatIsMissingBecomesAStore) {
    std::string warning = "unset";
    auto store = PrefStore::openNamed(path, &warning);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(warning, "");
    EXPECT_TRUE(store->setInt("k", 1));
    // Closes the first store so that the next open reads the value from disk.
    store.reset();
    EXPECT_EQ(PrefStore::openNamed(path, nullptr)->getInt("k"), 1);
}

TEST_F(PrefFile, AWarningTheCallerShowsIsLoggedButNotEchoed) {
    writeFile(path, "");
    // Taken after the setup, so only lines logged by the open below are counted.
    uint64_t cursor = log::endCursor();
    // The fixture turned echo off; unless it is on here, an empty stderr would prove nothing.
    log::setEcho(true);
    testing::internal::CaptureStderr();
    std::string warning;
    PrefStore::open(path, &warning);
    const std::string echoed = testing::internal::GetCapturedStderr();
    log::setEcho(false);
    EXPECT_EQ(echoed, "");
    auto lines = log::linesSince(cursor);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[warn] " + warning);
}

TEST_F(PrefFile, MissingFoldersAreCreatedPrivate) {
    // Neither `data` nor `data/bonesiege` exists yet, so two levels have to be created.
    path = dir / "data/bonesiege/prefs.sqlite3";
    auto store = openClean();
    ASSERT_TRUE(store->setInt("k", 1));
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    struct stat info;
    ASSERT_EQ(stat((dir / "data/bonesiege").c_str(), &info), 0);
    // The mask drops the file-type bits. 0700 leaves access to the owner only, where a plain mkdir
    // under the common umask 022 would give 0755.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// A valid store's bytes after writing a few keys, for the cases that damage one.
std::string validStoreBytes(const std::string& scratch) {
    {
        // The block closes the store before its bytes are read; SQLite folds the write-ahead log
        // into the main file when the last connection closes.
        auto store = PrefStore::open(scratch, nullptr);
        // 300 values of 100 bytes make 30,000 bytes, over seven 4096-byte pages, so the file
        // surely reaches past the page that brokenTablePage overwrites.
        for (int i = 0; i < 300; ++i)
            store->setString("key" + std::to_string(i),
                             std::string(100, static_cast<char>('a' + i % 26)));
    }
    return readFile(scratch);
}

// Holds a function instead of finished bytes because several cases must first build a real store
// in the test's own folder. `name` becomes part of the test's name, so it must be unique and made
// of letters and digits.
struct Damage {
    const char* name;
    std::string (*bytes)(const std::string& scratch);
};

std::string textGarbage(const std::string&) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "this is not a database\n";
    return text;
}
std::string binaryGarbage(const std::string&) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string bytes(4096, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}
std::string tinyFile(const std::string&) { return "xyz"; }
std::string headerThenGarbage(const std::string& scratch) {
    // Keeps SQLite's 100-byte file header intact and fills the rest up to 8192 bytes with 0xff, so
    // a look at the header alone would not reveal the damage.
    std::string bytes = validStoreBytes(scratch).substr(0, 100);
    return bytes + std::string(8192 - 100, '\xff');
}
std::string brokenTablePage(const std::string& scratch) {
    std::string bytes = validStoreBytes(scratch);
    // SQLite numbers pages from 1, so page 2 starts at byte 4096. Page 1, with the header and
    // schema, stays intact, and the damage shows only once the table is read.
    std::size_t page = 4096;  // page 2: the root of the one table
    for (std::size_t i = page; i < 2 * page && i < bytes.size(); ++i) bytes[i] = '\xee';
    return bytes;
}
// Header fields are big-endian 32-bit integers at fixed offsets.
std::string withHeaderField(std::string bytes, std::size_t offset, uint32_t value) {
    // Writes the highest byte first: the shifts are 24, 16, 8 and 0, so 99 becomes 00 00 00 63 in
    // hex.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
}
std::string otherProgramsDatabase(const std::string& scratch) {
    // The database is otherwise sound; only the application id marks it as foreign, and that must
    // be enough to set it aside.
    return withHeaderField(validStoreBytes(scratch), 68, 0x12345678);  // application id
}
std::string newerFormat(const std::string& scratch) {
    return withHeaderField(validStoreBytes(scratch), 60, 99);  // user version
}

class PrefDamagedFile : public PrefFile, public ::testing::WithParamInterface<Damage> {};

TEST_P(PrefDamagedFile, IsMovedAsideWithItsBytesAndAFreshStoreStarts) {
    // The scratch store sits in the same folder, but its name does not match the prefix
    // movedAside() looks for, so it cannot upset the count.
    const std::string damaged = GetParam().bytes(dir / "scratch.sqlite3");
    writeFile(path, damaged);
    // Taken after the damaged bytes are made, since making them may open a store of its own.
    uint64_t cursor = log::endCursor();

    std::string warning;
    auto store = PrefStore::open(path, &warning);

    std::vector<std::string> moved = movedAside();
    ASSERT_EQ(moved.size(), 1u) << warning;
    // The quotes matter: the moved file's name begins with `path`, so an unquoted search would
    // succeed even if only the new name were mentioned.
    EXPECT_NE(warning.find("'" + path + "'"), std::string::npos) << warning;
    EXPECT_NE(warning.find("'" + moved[0] + "'"), std::string::npos) << warning;
    EXPECT_EQ(readFile(moved[0]), damaged);
    auto lines = log::linesSince(cursor);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "[warn] " + warning);

    EXPECT_EQ(store->path(), path);
    // Holds even for the foreign and newer-format cases, whose 300 keys are still intact in the
    // file.
    EXPECT_TRUE(store->all().empty());
    ASSERT_TRUE(store->setString("FIRSTTIME", "1"));
    store.reset();
    EXPECT_EQ(openClean()->getString("FIRSTTIME"), "1");
    // Still one copy: the reopen accepted the fresh store and did not move it aside too.
    EXPECT_EQ(movedAside().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(PrefDamage, PrefDamagedFile,
                         ::testing::Values(Damage{"TextGarbage", textGarbage},
                                           Damage{"BinaryGarbage", binaryGarbage},
                                           Damage{"TinyFile", tinyFile},
                                           Damage{"HeaderThenGarbage", headerThenGarbage},
                                           Damage{"BrokenTablePage", brokenTablePage},
                                           Damage{"OtherProgramsDatabase", otherProgramsDatabase},
                                           Damage{"NewerFormat", newerFormat}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PrefFile, EmptyFileIsSetUpInPlaceAndSaysSo) {
    writeFile(path, "");
    std::string warning;
    auto store = PrefStore::open(path, &warning);
    // An empty file gets a warning like a damaged one, but with no bytes to preserve it is used
    // where it stands.
    EXPECT_NE(warning.find("was empty (0 bytes)"), std::string::npos) << warning;
    EXPECT_EQ(store->path(), path);
    EXPECT_TRUE(store->setInt("k", 2));
    EXPECT_TRUE(movedAside().empty());
}

TEST_F(PrefFile, SecondDamageInTheSameSecondKeepsBothCopies) {
    writeFile(path, "first damaged file");
    // The returned store is discarded and so closed at once, leaving its fresh file to be
    // overwritten by the second damage.
    PrefStore::open(path, nullptr);
    writeFile(path, "second damaged file");
    PrefStore::open(path, nullptr);
    std::vector<std::string> moved = movedAside();
    ASSERT_EQ(moved.size(), 2u);
    std::vector<std::string> contents{readFile(moved[0]), readFile(moved[1])};
    // The order of the names need not follow the order of the damage, so contents are compared as
    // a sorted list.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damaged file", "second damaged file"}));
}

struct Unusable {
    const char* name;
    void (*prepare)(const TempDir& dir);
    const char* path;  // inside the temp folder
};

class PrefUnusablePath : public PrefFile, public ::testing::WithParamInterface<Unusable> {};

TEST_P(PrefUnusablePath, FallsBackToMemoryAndTouchesNothing) {
    // Must run before the open, as it creates the obstacle that makes the path unusable.
    GetParam().prepare(dir);
    path = dir / GetParam().path;
    std::string warning;
    auto store = PrefStore::open(path, &warning);
    EXPECT_NE(warning.find(path), std::string::npos) << warning;
    EXPECT_NE(warning.find("in memory only"), std::string::npos) << warning;
    // An empty path is how a store held in memory identifies itself.
    EXPECT_EQ(store->path(), "");
    EXPECT_TRUE(store->setInt("k", 4));
    EXPECT_EQ(store->getInt("k"), 4);
    EXPECT_TRUE(movedAside().empty());
    // Both rows create this file: in one it is a bystander, in the other it stands where the
    // store's parent folder should be.
    EXPECT_EQ(readFile(dir / "blocker"), "keep me");
}

// The first row puts a folder where the store file belongs; the second asks for a file beneath a
// regular file, so the parent folder cannot be created.
INSTANTIATE_TEST_SUITE_P(
    PrefUnusable, PrefUnusablePath,
    ::testing::Values(
        Unusable{"PathIsAFolder",
                 [](const TempDir& d) {
                     std::filesystem::create_directory(d / "prefs.sqlite3");
                     writeFile(d / "blocker", "keep me");
                 },
                 "prefs.sqlite3"},
        Unusable{"ParentIsAFile", [](const TempDir& d) { writeFile(d / "blocker", "keep me"); },
                 "blocker/prefs.sqlite3"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PrefFile, FailedWriteReturnsFalseLogsAndKeepsTheOldValue) {
    // A file-size limit makes every write past the first byte fail, as a full disk does; it
    // works for root too, unlike a read-only file. The child process carries the limit.
    int status = inChild([&] {
        auto store = PrefStore::open(path, nullptr);
        if (!store->setString("HIGHSCORE", "1:00.000")) _exit(1);
        signal(SIGXFSZ, SIG_IGN);  // get EFBIG from write() instead of dying
        rlimit original{};
        getrlimit(RLIMIT_FSIZE, &original);
        rlimit tiny = original;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again without privileges.
        tiny.rlim_cur = 1;
        setrlimit(RLIMIT_FSIZE, &tiny);
        // Placed after the successful write, so exactly one line, the failure, is expected from
        // here on.
        uint64_t cursor = log::endCursor();
        if (store->setString("HIGHSCORE", "2:00.000")) _exit(2);
        setrlimit(RLIMIT_FSIZE, &original);
        auto lines = log::linesSince(cursor);
        if (lines.size() != 1 || !lines[0].starts_with("[error] could not save preference "
                                                       "'HIGHSCORE'"))
            _exit(3);
        // The running store must not show the rejected value either; the parent checks the same on
        // disk after a reopen.
        if (store->getString("HIGHSCORE") != "1:00.000") _exit(4);
        if (!store->setString("LASTSCORE", "0:30.000")) _exit(5);  // recovers once space is back
        _exit(0);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    // The exit code names the step that failed, 1 to 5 in the order of the checks above.
    ASSERT_EQ(WEXITSTATUS(status), 0);

    auto store = openClean();
    EXPECT_EQ(store->getString("HIGHSCORE"), "1:00.000");
    EXPECT_EQ(store->getString("LASTSCORE"), "0:30.000");
}

// A null pointer stands for an unset variable and "" for one that is set but empty; the table
// expects the same result for both.
struct PathCase {
    const char* xdg;
    const char* home;
    const char* expected;
};

class PrefDefaultPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(PrefDefaultPath, FollowsTheXdgRules) {
    EXPECT_EQ(PrefStore::defaultPathFrom(GetParam().xdg, GetParam().home), GetParam().expected);
}

// A relative XDG value is ignored in favour of the home folder. With neither variable the result
// is relative to the working directory, and an absolute XDG value needs no home at all.
INSTANTIATE_TEST_SUITE_P(
    PrefPaths, PrefDefaultPath,
    ::testing::Values(
        PathCase{"/data", "/home/u", "/data/bonesiege/prefs.sqlite3"},
        PathCase{nullptr, "/home/u", "/home/u/.local/share/bonesiege/prefs.sqlite3"},
        PathCase{"", "/home/u", "/home/u/.local/share/bonesiege/prefs.sqlite3"},
        PathCase{"relative/data", "/home/u", "/home/u/.local/share/bonesiege/prefs.sqlite3"},
        PathCase{nullptr, nullptr, "bonesiege/prefs.sqlite3"},
        PathCase{"/data", nullptr, "/data/bonesiege/prefs.sqlite3"}));

TEST(PrefDefaultPathEnv, ReadsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because a later setenv may invalidate the pointer getenv returned. Afterwards `old`
    // only tells whether the variable was set, so an unset one is removed again and not left
    // empty.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/somewhere/data", 1);
    EXPECT_EQ(PrefStore::defaultPath(), "/somewhere/data/bonesiege/prefs.sqlite3");
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace engine
