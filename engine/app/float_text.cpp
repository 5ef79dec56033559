// Shortest round-trip float text: std::to_chars, and a portable twin for libraries without it.
#include "engine/app/float_text.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if !defined(__EMSCRIPTEN__)
#include <charconv>
#endif

namespace engine {
namespace {

struct Decimal {
    std::string digits;  // no leading or trailing zeros
    int exponent = 0;    // value = d.ddd x 10^exponent
};

// The printf text "d.ddde+XX" of `precision` significant digits taken apart.
Decimal split(const char* text) {
    Decimal d;
    const char* e = std::strchr(text, 'e');
    for (const char* p = text; p < e; ++p)
        if (*p >= '0' && *p <= '9') d.digits += *p;
    d.exponent = std::atoi(e + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

std::string scientificOf(const Decimal& d) {
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    std::string s(1, d.digits[0]);
    if (d.digits.size() > 1) s += "." + d.digits.substr(1);
    return s + exp;
}

// Fixed notation with as few fraction digits as read back; a whole number is written with all its
// digits, exact, as printf's "%.0f" does (to_chars takes the fixed precision that way).
std::string fixedOf(const Decimal& d, float value) {
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent >= n - 1) {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
        return text;
    }
    if (d.exponent < 0) return "0." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + d.digits;
    return d.digits.substr(0, static_cast<size_t>(d.exponent + 1)) + "." + d.digits.substr(static_cast<size_t>(d.exponent + 1));
}

bool readsBack(const Decimal& d, float value) { return std::strtof(scientificOf(d).c_str(), nullptr) == value; }

// The text of `precision` digits one unit in the last digit above (step 1) or below (-1) `d`.
bool neighbour(const Decimal& d, int precision, int step, Decimal& out) {
    char text[48];
    const double unit = std::pow(10.0, d.exponent - precision + 1);
    std::snprintf(text, sizeof text, "%.*e", precision - 1, std::strtod(scientificOf(d).c_str(), nullptr) + step * unit);
    out = split(text);
    return static_cast<int>(out.digits.size()) <= precision && out.digits != "0";
}

// The shortest digits of a positive finite float that read back as it.
Decimal shortest(float value) {
    const double exact = value;
    char text[48];
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, exact);
        const Decimal rounded = split(text);
        // The correctly rounded digits are the nearest text of this length (ties to even, as printf
        // rounds the exact value); but at a power of two the interval of texts that read back as the
        // value is lopsided, so a neighbour may read back where they do not. Both neighbours never
        // can then, the rounded text lying between them.
        if (readsBack(rounded, value)) return rounded;
        for (int step : {-1, 1}) {
            Decimal n;
            if (neighbour(rounded, precision, step, n) && readsBack(n, value)) return n;
        }
    }
    std::snprintf(text, sizeof text, "%.8e", exact);
    return split(text);
}

}  // namespace

std::string floatTextPortable(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";
    const Decimal d = shortest(std::fabs(value));
    const std::string fixed = fixedOf(d, std::fabs(value)), scientific = scientificOf(d);
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

std::string floatText(float value) {
#if defined(__EMSCRIPTEN__)
    return floatTextPortable(value);
#else
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
#endif
}

}  // namespace engine
