// The shared leaderboard's address as the player gives it, and names as the service takes them.
#include "packages/game_services/service_connection.hpp"

#include <gtest/gtest.h>

namespace {

// Checks what passes between the player's settings and the leaderboard service. A table of
// addresses goes through the parser, and each row expects either the address in its normal form or
// a refusal whose message contains a given phrase. Names are cleaned before sending, and report
// ids must be fresh and of a fixed form.
struct AddressCase {
    const char* url;
    const char* text;   // as parsed; null when refused
    const char* error;  // part of the refusal
};

// GoogleTest finds this by argument type, so a failing row is shown by its address instead of a
// dump of the struct's bytes.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.url; }

class ServiceAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ServiceAddressTest, LoopbackMayBePlainAnythingElseNeedsHttps) {
    const AddressCase& c = GetParam();
    std::string error;
    auto a = gamesvc::parseServiceAddress(c.url, &error);
    // The text field picks the branch: a row with null text must carry an error phrase, since the
    // refusal branch searches for it.
    if (c.text) {
        ASSERT_TRUE(a.has_value()) << error;
        EXPECT_EQ(a->text(), c.text);
    } else {
        // The streamed text is evaluated only when the expectation fails, which is just when the
        // optional holds a value to read.
        EXPECT_FALSE(a.has_value()) << a->text();
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServiceAddressTest,
    ::testing::Values(AddressCase{"http://127.0.0.1:8421", "http://127.0.0.1:8421", nullptr},
                      AddressCase{"http://localhost:8421/", "http://localhost:8421", nullptr},
                      AddressCase{"http://[::1]:8421", "http://[::1]:8421", nullptr},
                      AddressCase{"https://board.example.org", "https://board.example.org", nullptr},
                      AddressCase{"https://board.example.org:9443", "https://board.example.org:9443", nullptr},
                      AddressCase{"http://board.example.org:8421", nullptr, "use https for 'board.example.org'"},
                      AddressCase{"http://10.0.0.2:8421", nullptr, "use https"},
                      AddressCase{"ftp://127.0.0.1", nullptr, "must start with http:// or https://"},
                      AddressCase{"127.0.0.1:8421", nullptr, "must start with"},
                      AddressCase{"http://127.0.0.1:8421/v1/players", nullptr, "no path"},
                      AddressCase{"http://user@127.0.0.1:8421", nullptr, "user name"},
                      AddressCase{"http://127.0.0.1:0", nullptr, "1 to 65535"},
                      AddressCase{"http://127.0.0.1:70000", nullptr, "1 to 65535"},
                      AddressCase{"http://127.0.0.1:", nullptr, "1 to 65535"},
                      AddressCase{"http://:8421", nullptr, "no host"},
                      AddressCase{"https://bad_host", nullptr, "only letters"}));

// Takes a string, not a char, because one character may be several bytes, as the two-byte one
// below is.
std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(ServiceNameTest, ControlCharactersGoAndLongNamesAreCutAtACharacter) {
    struct Case {
        std::string given, sent;
    };
    // Tabs and newlines are removed, not turned into spaces, so "A\tn\nn" gives "Ann". A name with
    // nothing left becomes "Player", and a stray byte that is not valid UTF-8 is dropped.
    for (const Case& c : {Case{"Ann", "Ann"}, Case{"  Ann  ", "Ann"}, Case{"A\tn\nn", "Ann"}, Case{"", "Player"},
                          Case{"   ", "Player"}, Case{repeated("x", 30), repeated("x", 24)},
                          // Two bytes a character: cut after 24 characters, not 24 bytes.
                          Case{repeated("\xc3\xa9", 30), repeated("\xc3\xa9", 24)},
                          Case{"Ann\xff", "Ann"}})
        EXPECT_EQ(gamesvc::serviceName(c.given), c.sent) << c.given;
}

TEST(ReportIdTest, EachIsFreshAndFitsTheServicesForm) {
    const std::string a = gamesvc::newReportId(), b = gamesvc::newReportId();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.size(), 32u);
    // Lowercase hex digits only: an uppercase letter or a dash would be found here and fail the
    // test.
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos) << a;
}

}  // namespace
