// The game's own maths: close to the C library over the ranges the game uses, C's special values,
// exact where exactness is owed, and a fixed fingerprint of its bits, which every build (the desktop's
// and the browser's) must compute alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "engine/math/portable_math.hpp"

namespace {

namespace pm = engine::pmath;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Distance in representable doubles.
double ulpsApart(double a, double b) {
    // Two NaNs count as equal whatever their bits. A NaN against a number goes on to the bit
    // distance, which is far above every limit used below, so the mismatch fails.
    if (std::isnan(a) && std::isnan(b)) return 0;
    auto ordered = [](double x) {
        int64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        // Doubles are stored as sign and magnitude, so negative ones count backwards as integers.
        // Subtracting from the minimum turns them into minus their magnitude: -0.0 becomes 0, the
        // same as +0.0, and the smallest negative denormal becomes -1, two steps from the smallest
        // positive one.
        return bits < 0 ? std::numeric_limits<int64_t>::min() - bits : bits;
    };
    return std::fabs(static_cast<double>(ordered(a) - ordered(b)));
}

// One function with the range it is sampled over and the largest distance allowed, limit included.
// A logarithmic sweep needs both ends above zero, since their logarithms are taken.
struct Sweep {
    const char* name;
    std::function<double(double)> ours, libc;
    double from, to;
    bool logarithmic;
    double ulps;
};

TEST(PortableMath, StaysWithinAFewUlpsOfTheCLibrary) {
    // The lambdas pick the double overload; the bare name of an overloaded function cannot be
    // turned into a std::function.
    const std::vector<Sweep> sweeps = {
        {"sin", [](double x) { return pm::sin(x); }, [](double x) { return std::sin(x); }, -1000, 1000, false, 2},
        {"cos", [](double x) { return pm::cos(x); }, [](double x) { return std::cos(x); }, -1000, 1000, false, 2},
        {"tan", [](double x) { return pm::tan(x); }, [](double x) { return std::tan(x); }, -10, 10, false, 3},
        {"asin", [](double x) { return pm::asin(x); }, [](double x) { return std::asin(x); }, -1, 1, false, 3},
        {"acos", [](double x) { return pm::acos(x); }, [](double x) { return std::acos(x); }, -1, 1, false, 3},
        {"atan", [](double x) { return pm::atan(x); }, [](double x) { return std::atan(x); }, 1e-12, 1e12, true, 2},
        {"exp", [](double x) { return pm::exp(x); }, [](double x) { return std::exp(x); }, -745, 709, false, 1},
        {"exp2", [](double x) { return pm::exp2(x); }, [](double x) { return std::exp2(x); }, -1074, 1023, false, 1},
        {"log", [](double x) { return pm::log(x); }, [](double x) { return std::log(x); }, 1e-300, 1e300, true, 1},
        {"log2", [](double x) { return pm::log2(x); }, [](double x) { return std::log2(x); }, 1e-300, 1e300, true, 2},
        {"log2 near 1", [](double x) { return pm::log2(x); }, [](double x) { return std::log2(x); }, 0.5, 2, false, 2},
    };
    constexpr int kSteps = 50000;
    for (const Sweep& s : sweeps) {
        double worst = 0, at = 0;
        // Both ends are sampled, so each sweep has 50001 points and t runs from exactly 0 to
        // exactly 1.
        for (int i = 0; i <= kSteps; ++i) {
            const double t = static_cast<double>(i) / kSteps;
            // Logarithmic sweeps space the points evenly by exponent. For atan over 1e-12 to 1e12
            // the middle point is about 1; even steps would be 2e7 wide and leave almost nothing
            // near 1.
            const double x = s.logarithmic ? std::exp(std::log(s.from) + (std::log(s.to) - std::log(s.from)) * t)
                                           : s.from + (s.to - s.from) * t;
            const double d = ulpsApart(s.ours(x), s.libc(x));
            if (d > worst) worst = d, at = x;
        }
        // Checked once per sweep with the worst point, so a failure gives one line for the
        // function, and the other sweeps still run.
        EXPECT_LE(worst, s.ulps) << s.name << " at " << at;
    }
}

TEST(PortableMath, TwoArgumentFunctionsStayCloseOverAGrid) {
    double atan2Worst = 0, powWorst = 0;
    for (int i = 0; i <= 200; ++i)
        for (int j = 0; j <= 200; ++j) {
            // Both run from -10 to 10, which takes atan2 through all four quadrants and close to
            // the axes.
            const double y = -10 + 0.1 * i, x = -10 + 0.1 * j;
            atan2Worst = std::max(atan2Worst, ulpsApart(pm::atan2(y, x), std::atan2(y, x)));
            // The exponents and bases aiming and easing use: |exponent * log base| stays below 10.
            const double base = std::exp(-2 + 0.02 * i), exponent = -5 + 0.05 * j;
            powWorst = std::max(powWorst, ulpsApart(pm::pow(base, exponent), std::pow(base, exponent)));
        }
    EXPECT_LE(atan2Worst, 3);
    // The limit is wider than the others because an absolute error in exponent * log(base) becomes
    // a relative error of the result, and that product reaches about 10 at the corners of this
    // grid.
    EXPECT_LE(powWorst, 12);
}

TEST(PortableMath, FloatOverloadsRoundTheDoubleResult) {
    for (int i = 0; i <= 20000; ++i) {
        const float x = -50.0f + 0.005f * static_cast<float>(i);
        // Exact equality: the float overload must be the double result rounded once, so it
        // inherits the double version's reproducibility. Widening x to double loses nothing.
        EXPECT_EQ(pm::sin(x), static_cast<float>(pm::sin(static_cast<double>(x))));
        // The C library may round its float sine differently, so this one has a tolerance: about
        // two float steps for values just below 1. The atan2 limit below is about two steps for
        // values between 1 and 2.
        EXPECT_NEAR(pm::sin(x), std::sin(x), 1.2e-7f);
        EXPECT_NEAR(pm::atan2(x, 3.0f), std::atan2(x, 3.0f), 2.5e-7f);
    }
}

TEST(PortableMath, SpecialValuesFollowC) {
    struct Case {
        std::string what;
        double got, want;
    };
    // The double nearest to pi. The angles in the table are compared with it exactly, not within a
    // tolerance.
    const double pi = 3.141592653589793;
    // The exp rows stand just outside the range of double: the largest double has a logarithm of
    // about 709.78, so 710 must give infinity, and -746 lies below about -745.13, where results
    // round to zero. 2^-1074 is the smallest denormal, so its rows check that exp2 and log2 handle
    // denormals exactly.
    const std::vector<Case> cases = {
        {"sin(-0)", pm::sin(-0.0), -0.0},        {"sin(inf)", pm::sin(kInf), kNaN},
        {"cos(0)", pm::cos(0.0), 1},             {"tan(-0)", pm::tan(-0.0), -0.0},
        {"asin(1)", pm::asin(1.0), pi / 2},      {"asin(-0)", pm::asin(-0.0), -0.0},
        {"asin(1.5)", pm::asin(1.5), kNaN},      {"acos(1)", pm::acos(1.0), 0},
        {"acos(-1)", pm::acos(-1.0), pi},        {"acos(nan)", pm::acos(kNaN), kNaN},
        {"atan(inf)", pm::atan(kInf), pi / 2},   {"atan(-0)", pm::atan(-0.0), -0.0},
        {"atan2(0,-0)", pm::atan2(0.0, -0.0), pi}, {"atan2(-0,0)", pm::atan2(-0.0, 0.0), -0.0},
        {"atan2(-0,-1)", pm::atan2(-0.0, -1.0), -pi}, {"atan2(1,0)", pm::atan2(1.0, 0.0), pi / 2},
        {"atan2(inf,-inf)", pm::atan2(kInf, -kInf), 3 * pi / 4}, {"atan2(-1,inf)", pm::atan2(-1.0, kInf), -0.0},
        {"atan2(1,-inf)", pm::atan2(1.0, -kInf), pi}, {"atan2(nan,1)", pm::atan2(kNaN, 1.0), kNaN},
        {"exp(0)", pm::exp(0.0), 1},             {"exp(-inf)", pm::exp(-kInf), 0},
        {"exp(710)", pm::exp(710.0), kInf},      {"exp(-746)", pm::exp(-746.0), 0},
        {"exp2(10)", pm::exp2(10.0), 1024},      {"exp2(-1074)", pm::exp2(-1074.0), std::ldexp(1.0, -1074)},
        {"exp2(-3)", pm::exp2(-3.0), 0.125},     {"log(1)", pm::log(1.0), 0},
        {"log(0)", pm::log(0.0), -kInf},         {"log(-1)", pm::log(-1.0), kNaN},
        {"log(inf)", pm::log(kInf), kInf},       {"log2(1024)", pm::log2(1024.0), 10},
        {"log2(2^-1074)", pm::log2(std::ldexp(1.0, -1074)), -1074}, {"log2(0.125)", pm::log2(0.125), -3},
        {"pow(nan,0)", pm::pow(kNaN, 0.0), 1},   {"pow(1,nan)", pm::pow(1.0, kNaN), 1},
        {"pow(2,10)", pm::pow(2.0, 10.0), 1024}, {"pow(-2,3)", pm::pow(-2.0, 3.0), -8},
        {"pow(-2,-2)", pm::pow(-2.0, -2.0), 0.25}, {"pow(-8,1/3)", pm::pow(-8.0, 1.0 / 3), kNaN},
        {"pow(-0,-1)", pm::pow(-0.0, -1.0), -kInf}, {"pow(0,-2)", pm::pow(0.0, -2.0), kInf},
        {"pow(-0,3)", pm::pow(-0.0, 3.0), -0.0}, {"pow(-1,inf)", pm::pow(-1.0, kInf), 1},
        {"pow(0.5,inf)", pm::pow(0.5, kInf), 0}, {"pow(0.5,-inf)", pm::pow(0.5, -kInf), kInf},
        {"pow(-inf,3)", pm::pow(-kInf, 3.0), -kInf}, {"pow(-inf,-3)", pm::pow(-kInf, -3.0), -0.0},
        {"pow(inf,0.5)", pm::pow(kInf, 0.5), kInf}, {"pow(1.5,2)", pm::pow(1.5, 2.0), 2.25},
    };
    for (const Case& c : cases) {
        // NaN equals nothing, itself included, so it needs its own test; its sign is left
        // unchecked.
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(c.got)) << c.what << " = " << c.got;
            continue;
        }
        EXPECT_EQ(c.got, c.want) << c.what;
        // -0.0 == 0.0 is true, so the comparison above cannot tell the zeros apart.
        EXPECT_EQ(std::signbit(c.got), std::signbit(c.want)) << c.what << ": the sign of zero";
    }
}

// A fingerprint of the bits over a fixed set of inputs. The browser build computes the same value
// (checked by running these functions under node); a change here means seeded battles recorded on
// one build no longer replay on another, so change it only with the maths.
TEST(PortableMath, ItsBitsMatchTheRecordedFingerprint) {
    uint64_t hash = 1469598103934665603u;  // FNV-1a over the results' bits
    // Each call folds into the same running hash, so the order of the calls below is part of the
    // fingerprint: moving, adding or dropping one changes the result.
    auto mix = [&hash](double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        // Bytes are taken from the low end of the integer by shifting, not from memory, so the
        // machine's byte order does not matter. The unsigned product wraps modulo 2^64 by
        // definition.
        for (int i = 0; i < 8; ++i, bits >>= 8) hash = (hash ^ (bits & 0xFF)) * 1099511628211u;
    };
    for (int i = -2000; i <= 2000; ++i) {
        // Each input comes from a single product, not a running sum, so no rounding builds up. x
        // covers about -24.7 to 24.7.
        const double x = i * 0.0123456789;
        mix(pm::sin(x));
        mix(pm::cos(x));
        mix(pm::tan(x));
        mix(pm::atan(x));
        mix(pm::atan2(x, 0.7 - x * 0.3));
        // Dividing by 25 keeps the argument within about 0.988 of zero, inside the domain of asin
        // and acos.
        mix(pm::asin(x / 25));
        mix(pm::acos(x / 25));
        mix(pm::exp(x / 2));
        mix(pm::exp2(x));
        // The small offset keeps the argument above zero when i is 0. The 0.5 in the pow call
        // likewise keeps its base positive, so a fractional exponent gives no NaN.
        mix(pm::log(std::fabs(x) + 1e-3));
        mix(pm::log2(std::fabs(x) + 1e-3));
        mix(pm::pow(std::fabs(x) + 0.5, 0.37 * x));
        mix(pm::sin(static_cast<float>(x)));
    }
    EXPECT_EQ(hash, 3236923420330947904u) << hash;
}

// Code that feeds the simulation calls the portable maths: one <cmath> sine there and the browser's
// battles part from the desktop's. Drawing and sound may use <cmath>; they are listed here.
TEST(PortableMath, SimulationCodeCallsNoCLibraryTranscendental) {
    namespace fs = std::filesystem;
    // The asset folder must stand directly under the source root, since the scanned folders and
    // the relative names below are taken from its parent.
    const fs::path root = fs::path(BONESIEGE_ASSET_DIR).parent_path();
    // Matched as prefixes of the path from the root: an entry ending in a slash covers a whole
    // folder, a file name just that file.
    const std::vector<std::string> drawingOrSound = {"engine/render/", "game/art/", "game/audio/",
                                                     "game/services/ad_screen.cpp",
                                                     // powers of ten for printing, exact in every C library
                                                     "engine/app/float_text.cpp"};
    // The bracket must follow the name directly, so std::sinf( matches and std::expm1( does not.
    // Lines are searched as plain text, so a call written in a comment counts too.
    const std::regex call(R"(std::(sin|cos|tan|asin|acos|atan|atan2|exp|exp2|log|log2|log10|pow|sinh|cosh|tanh)f?\()");
    std::vector<std::string> found;
    for (const char* top : {"engine", "game", "packages"})
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            // The generic form uses forward slashes on every platform, which the prefixes rely on.
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            if (!entry.is_regular_file() || (entry.path().extension() != ".cpp" && entry.path().extension() != ".hpp")) continue;
            bool allowed = rel == "engine/math/portable_math.cpp";
            // rfind from position 0 can match only at the start, which makes it a starts-with
            // test.
            for (const std::string& prefix : drawingOrSound) allowed = allowed || rel.rfind(prefix, 0) == 0;
            if (allowed) continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n)
                if (std::regex_search(line, call)) found.push_back(rel + ":" + std::to_string(n));
        }
    // Every offending place is gathered before the check, so one run lists them all as file and
    // line.
    std::string list;
    for (const std::string& f : found) list += "\n  " + f;
    EXPECT_TRUE(found.empty()) << "use engine::pmath (engine/math/portable_math.hpp) here:" << list;
}

}  // namespace
