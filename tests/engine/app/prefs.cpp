// Preference store values: fallbacks, types, key case, round trips and the dump.
#include "engine/app/prefs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/app/log.hpp"

namespace engine {
namespace {

using Type = PrefStore::Type;
using Entry = PrefStore::Entry;

// Checks what a preference store returns for keys that are unset, set with another type,
// overwritten or refused. Tests write through the typed setters and read back through the typed
// getters, which give the caller's fallback when the key is missing or holds another type. find
// and all expose the stored entries themselves, with the value as text, so they show what a
// getter's fallback would hide. Each test gets its own in-memory store, while the log that records
// refused writes is shared by the whole process.
class PrefStoreTest : public ::testing::Test {
protected:
    // Keeps the error line that a refused write logs out of the test output; it still reaches the
    // ring, where the NaN test reads it.
    void SetUp() override { log::setEcho(false); }
    void TearDown() override { log::setEcho(true); }
    // GoogleTest builds a new fixture object for every test, so each one starts with an empty
    // store and no cleanup is needed.
    std::unique_ptr<PrefStore> store = PrefStore::openInMemory();
};

TEST_F(PrefStoreTest, KeyNeverWrittenReadsAsFallback) {
    EXPECT_EQ(store->getInt("SettingController"), 0);
    EXPECT_EQ(store->getInt("SettingController", 3), 3);
    EXPECT_EQ(store->getFloat("HIGHSCOREFL"), 0.0f);
    EXPECT_EQ(store->getFloat("HIGHSCOREFL", 2.5f), 2.5f);
    EXPECT_EQ(store->getString("FIRSTTIME"), "");
    EXPECT_EQ(store->getString("FIRSTTIME", "fallback"), "fallback");
    // A getter cannot tell an unset key from a stored value equal to the fallback, but find can.
    // The empty dump below also shows that the reads above created no entries.
    EXPECT_FALSE(store->find("FIRSTTIME"));
    EXPECT_TRUE(store->all().empty());
}

// Each row writes a key with one type; every getter of another type must see the fallback.
struct Written {
    const char* name;
    Type type;
};
// Joins the store fixture with a parameter, so each row of Written runs as a separate test with a
// fresh store.
class PrefTypeMismatch : public PrefStoreTest, public ::testing::WithParamInterface<Written> {};

TEST_P(PrefTypeMismatch, OtherTypesReadAsFallback) {
    const Type type = GetParam().type;
    if (type == Type::Int) store->setInt("k", 5);
    if (type == Type::Float) store->setFloat("k", 5.0f);
    if (type == Type::String) store->setString("k", "5");  // no conversion between types

    // For the Float row, getInt gives -1, getFloat gives 5 and getString gives "fb". The fallbacks
    // differ from the stored 5, so a converted value could not pass for a fallback.
    EXPECT_EQ(store->getInt("k", -1), type == Type::Int ? 5 : -1);
    EXPECT_EQ(store->getFloat("k", -1.0f), type == Type::Float ? 5.0f : -1.0f);
    EXPECT_EQ(store->getString("k", "fb"), type == Type::String ? "5" : "fb");
    EXPECT_EQ(store->getString("k"), type == Type::String ? "5" : "");
}

// The lambda names each case after its row, so a failure reads as OtherTypesReadAsFallback/Int
// instead of a bare index.
INSTANTIATE_TEST_SUITE_P(PrefTypes, PrefTypeMismatch,
                         ::testing::Values(Written{"Int", Type::Int}, Written{"Float", Type::Float},
                                           Written{"String", Type::String}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PrefStoreTest, KeysAreCaseSensitive) {
    ASSERT_TRUE(store->setString("language", "tr"));
    ASSERT_TRUE(store->setString("LANGUAGE", "de"));
    EXPECT_EQ(store->getString("language"), "tr");
    EXPECT_EQ(store->getString("LANGUAGE"), "de");
    EXPECT_EQ(store->getString("Language"), "");
    // Keys that differ only in case stay apart across types too (LASTSCOREFl vs LASTSCOREFL).
    ASSERT_TRUE(store->setFloat("LASTSCOREFl", 12.5f));
    EXPECT_EQ(store->getFloat("LASTSCOREFL", -1.0f), -1.0f);
}

TEST_F(PrefStoreTest, SettingAnotherTypeReplacesTheKey) {
    ASSERT_TRUE(store->setInt("SettingQuality", 5));
    ASSERT_TRUE(store->setString("SettingQuality", "high"));
    EXPECT_EQ(store->getInt("SettingQuality", -1), -1);
    EXPECT_EQ(store->getString("SettingQuality"), "high");
    // A single entry proves that the string took the place of the int; a store keyed on name and
    // type together would list two.
    EXPECT_EQ(store->all(), (std::vector<Entry>{{"SettingQuality", Type::String, "high"}}));

    ASSERT_TRUE(store->setFloat("SettingQuality", 0.5f));
    EXPECT_EQ(store->getString("SettingQuality", "fb"), "fb");
    EXPECT_EQ(store->getFloat("SettingQuality"), 0.5f);
}

TEST_F(PrefStoreTest, ValuesRoundTripExactly) {
    const int ints[] = {0, -1, 3, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    const float floats[] = {0.1f, -0.0f, 125.4317f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity()};
    // The explicit length of 10 keeps the nul and the text after it; built from the bare literal,
    // the string would end after "nul".
    const std::string strings[] = {"", "1", "2:05.431", std::string("nul\0inside", 10),
                                   "Türkçe 日本語", std::string(10000, 'x')};
    for (int v : ints) {
        ASSERT_TRUE(store->setInt("i", v));
        // The fallback 42 is not among the values written, so a lost value cannot pass as a
        // successful read. The float loop relies on the same choice.
        EXPECT_EQ(store->getInt("i", 42), v);
    }
    for (float v : floats) {
        ASSERT_TRUE(store->setFloat("f", v));
        float back = store->getFloat("f", 42.0f);
        EXPECT_EQ(back, v);
        // -0.0f compares equal to 0.0f, so only the sign bit shows that a negative zero kept its
        // sign.
        EXPECT_EQ(std::signbit(back), std::signbit(v)) << v;
    }
    for (const std::string& v : strings) {
        ASSERT_TRUE(store->setString("s", v));
        EXPECT_EQ(store->getString("s", "fallback"), v);  // an empty string is a value, not unset
    }
}

TEST_F(PrefStoreTest, NanIsRefusedAndTheOldValueKept) {
    ASSERT_TRUE(store->setFloat("HIGHSCOREFL", 80.0f));
    // Taken after the valid write, so the single line expected below can only come from the
    // refused one.
    uint64_t cursor = log::endCursor();
    EXPECT_FALSE(store->setFloat("HIGHSCOREFL", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(store->getFloat("HIGHSCOREFL"), 80.0f);
    auto lines = log::linesSince(cursor);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[error]"), std::string::npos);
    EXPECT_NE(lines[0].find("'HIGHSCOREFL'"), std::string::npos);
}

TEST_F(PrefStoreTest, KeysAndValuesAreDataNeverSql) {
    // The quote and bracket would end a string literal and a value list if the text were pasted
    // into a statement, and the DELETE would then empty the table. The text is used as both key
    // and value to cover both places.
    const std::string nasty = "x'); DELETE FROM prefs; --";
    ASSERT_TRUE(store->setString("FIRSTTIME", "1"));
    ASSERT_TRUE(store->setString(nasty, nasty));
    ASSERT_TRUE(store->setInt("'", 7));
    EXPECT_EQ(store->getString(nasty), nasty);
    EXPECT_EQ(store->getInt("'"), 7);
    EXPECT_EQ(store->getString("FIRSTTIME"), "1");
    // The earlier FIRSTTIME entry, the hostile key and the lone quote are all present, so nothing
    // was deleted or merged.
    EXPECT_EQ(store->all().size(), 3u);
}

TEST_F(PrefStoreTest, DumpIsSortedByKeyWithValuesAsText) {
    // Written out of key order on purpose, so the sorted dump cannot come from insertion order.
    store->setString("language", "tr");
    store->setFloat("LASTSCOREFl", 125.431f);
    store->setInt("SettingController", -3);
    store->setString("HealtPotCount", "2");
    store->setFloat("SettingTEMPORARYButtonSize", 0.1f);
    std::vector<Entry> expected{
        {"HealtPotCount", Type::String, "2"},
        {"LASTSCOREFl", Type::Float, "125.431"},
        {"SettingController", Type::Int, "-3"},
        {"SettingTEMPORARYButtonSize", Type::Float, "0.1"},  // shortest text that reads back
        {"language", Type::String, "tr"},                     // byte order: lower case last
    };
    EXPECT_EQ(store->all(), expected);
    // A lookup by key yields the same entry as the dump, type and text included; index 2 is the
    // int, whose value reads "-3".
    EXPECT_EQ(store->find("SettingController"), expected[2]);
    EXPECT_FALSE(store->find("settingcontroller"));
}

// Two stores open at the same time must be separate databases: the key set in one still reads as
// the fallback in the other. With no file behind it, the store reports an empty path.
TEST(PrefStoreMemory, SeparateInMemoryStoresShareNothing) {
    auto a = PrefStore::openInMemory();
    auto b = PrefStore::openInMemory();
    a->setInt("k", 1);
    EXPECT_EQ(b->getInt("k", -1), -1);
    EXPECT_EQ(a->path(), "");
}

}  // namespace
}  // namespace engine
