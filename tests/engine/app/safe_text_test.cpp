// Outside text and values: bytes that are not UTF-8 replaced, printing bounded in depth and length.
#include "engine/app/safe_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

// Checks how outside text is made printable: broken UTF-8 is repaired byte by byte, JSON printing
// is limited in depth and length, and over-deep JSON is refused before use. The repair cases form
// a table of input and expected bytes; the JSON tests build their values in code.
struct Utf8Case {
    const char* name;
    std::string bytes;
    std::string expected;
};

class Utf8Repair : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Repair, EveryBadByteBecomesOneReplacementCharacter) {
    EXPECT_EQ(engine::toValidUtf8(GetParam().bytes), GetParam().expected);
}

// U+FFFD encoded as UTF-8. It must be defined above the table, which uses it while being
// initialised.
const std::string R = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Repair,
    ::testing::Values(Utf8Case{"Ascii", "plain text", "plain text"},
                      Utf8Case{"WellFormed", "T\xC3\xBCrk\xC3\xA7\x65 \xE6\x97\xA5 \xF0\x9F\x92\x80", "T\xC3\xBCrk\xC3\xA7\x65 \xE6\x97\xA5 \xF0\x9F\x92\x80"},
                      Utf8Case{"LoneContinuation", "a\x80z", "a" + R + "z"},
                      Utf8Case{"CutSequenceAtTheEnd", "ab\xE6\x97", "ab" + R + R},
                      Utf8Case{"OverlongSlash", "\xC0\xAF", R + R},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", R + R + R},
                      Utf8Case{"BeyondTheLastCodePoint", "\xF4\x90\x80\x80", R + R + R + R},
                      Utf8Case{"InvalidLeadBytes", "\xFF\xFE", R + R}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrintJson, StringsWithBadBytesPrintInsteadOfThrowing) {
    // 0xC3 needs a continuation byte, but 0x28 is a plain '(' and so survives: only the lead byte
    // is replaced.
    json v = {{"k\xFF", std::string("v\xC3\x28")}, {"list", {std::string("\xFE"), 1}}};
    EXPECT_THROW(v.dump(), json::type_error);  // what the plain printer does
    EXPECT_EQ(engine::printJson(v), "{\"k" + R + "\":\"v" + R + "(\",\"list\":[\"" + R + "\",1]}");
}

TEST(PrintJson, NestingBeyondTheBoundPrintsAsAnEllipsis) {
    json v = json::array();
    json* inner = &v;
    for (int i = 0; i < 200; ++i) {
        // Each array receives a single element, so the pointer to it stays valid while the nesting
        // grows to 201 levels.
        inner->push_back(json::array());
        inner = &(*inner)[0];
    }
    const std::string shown = engine::printJson(v);
    EXPECT_EQ(shown, std::string(engine::kMaxJsonNesting, '[') + "[...]" + std::string(engine::kMaxJsonNesting, ']'));
}

TEST(PrintJson, LongValuesAreCutToTheLimitWithoutSplittingACharacter) {
    json v = std::string(100, 'a');
    // The limit counts the opening quote and the dots: 1 + 6 + 3 = 10.
    EXPECT_EQ(engine::printJson(v, 10), "\"aaaaaa...");
    json wide = std::string("\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5");
    // One three-byte character gives 1 + 3 + 3 = 7 bytes; a second would make 10, over the limit
    // of 8.
    const std::string cut = engine::printJson(wide, 8);
    EXPECT_EQ(cut, "\"\xE6\x97\xA5...");
    EXPECT_EQ(engine::printJson(json(12)), "12");
}

TEST(JsonNesting, CountsBracketsOutsideStringsOnly) {
    EXPECT_EQ(engine::jsonNestingDepth("[[{}]]"), 3);
    // The escaped quote does not end the second string, so its brackets stay uncounted.
    EXPECT_EQ(engine::jsonNestingDepth(R"(["[[[[", "\"[[["])"), 1);
    EXPECT_EQ(engine::jsonNestingDepth("plain"), 0);
    // Balanced and well formed, so depth alone is the reason for refusal.
    EXPECT_FALSE(engine::parseJsonBounded(std::string(100, '[') + std::string(100, ']')));
    EXPECT_EQ(engine::parseJsonBounded("[1, 2]"), json({1, 2}));
    EXPECT_FALSE(engine::parseJsonBounded("[1,"));
}

}  // namespace
