// Interned texts: one copy per distinct text, compared by value against plain strings, and kept
// after the string they were made from is gone.
#include "engine/core/interned_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::InternedText;

TEST(InternedText, EqualTextsShareOneCopy) {
    std::string made = "Res";
    made += "pawn";
    const InternedText a = made;
    made = "overwritten";  // the source goes; the interned copy stays
    const InternedText b = "Respawn";
    EXPECT_EQ(&a.str(), &b.str());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.str(), "Respawn");
    EXPECT_FALSE(a == InternedText("Map"));
}

TEST(InternedText, ComparesAndSearchesLikeAString) {
    InternedText t;
    EXPECT_TRUE(t.empty());
    t = "EnemyRespawn";
    EXPECT_TRUE(t == "EnemyRespawn");
    EXPECT_TRUE(t == std::string("EnemyRespawn"));
    EXPECT_TRUE(t == std::string_view("EnemyRespawn"));
    EXPECT_FALSE(t == "Respawn");
    EXPECT_EQ(t.find("Respawn"), 5u);
    EXPECT_EQ(t.find("Map"), std::string::npos);
    EXPECT_EQ(t.size(), 12u);
    EXPECT_STREQ(t.c_str(), "EnemyRespawn");
}

}  // namespace
