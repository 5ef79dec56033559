// The thirteen time formats: which parts each shows and with how many digits.
#include "game/core/float_to_time.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game {

namespace {
enum class Part { Minutes, Seconds, Tenths, Hundredths, Thousandths };

struct Field {
    Part part;
    int minDigits;
};

struct Format {
    std::string_view key;
    Field first;
    char separator;
    Field second;
    bool hasThird;
    Field third;
};

// Key, then the parts in order with their least digit counts and the separator between the first
// two (the third part always follows a point). Keys without minutes join seconds and fraction with a colon.
constexpr std::array<Format, 13> kFormats{{
    {"0:00.0", {Part::Minutes, 1}, ':', {Part::Seconds, 2}, true, {Part::Tenths, 1}},
    {"0:00.00", {Part::Minutes, 1}, ':', {Part::Seconds, 2}, true, {Part::Hundredths, 2}},
    {"0:00.000", {Part::Minutes, 1}, ':', {Part::Seconds, 2}, true, {Part::Thousandths, 3}},
    {"#0:00", {Part::Minutes, 1}, ':', {Part::Seconds, 2}, false, {}},
    {"#00:00", {Part::Minutes, 2}, ':', {Part::Seconds, 2}, false, {}},
    {"#0:00.0", {Part::Minutes, 1}, ':', {Part::Seconds, 2}, true, {Part::Tenths, 1}},
    {"#0:00.00", {Part::Minutes, 1}, ':', {Part::Seconds, 2}, true, {Part::Hundredths, 2}},
    {"#0:00.000", {Part::Minutes, 1}, ':', {Part::Seconds, 2}, true, {Part::Thousandths, 3}},
    {"00.0", {Part::Seconds, 2}, ':', {Part::Tenths, 1}, false, {}},
    {"00.00", {Part::Seconds, 2}, ':', {Part::Hundredths, 2}, false, {}},
    {"00.000", {Part::Seconds, 2}, ':', {Part::Thousandths, 3}, false, {}},
    {"#0.0", {Part::Seconds, 1}, ':', {Part::Tenths, 1}, false, {}},
    {"#00.000", {Part::Seconds, 2}, ':', {Part::Thousandths, 3}, false, {}},
}};

// Each value in 32-bit floats: floor for the whole parts, remainder with the sign of the dividend.
float value(Part p, float t) {
    switch (p) {
        case Part::Minutes: return std::floor(t / 60.0f);
        case Part::Seconds: return std::fmod(std::floor(t), 60.0f);
        case Part::Tenths: return std::floor(std::fmod(t * 10.0f, 10.0f));
        case Part::Hundredths: return std::floor(std::fmod(t * 100.0f, 100.0f));
        case Part::Thousandths: return std::floor(std::fmod(t * 1000.0f, 1000.0f));
    }
    return 0;
}

// A whole number with at least `minDigits` digits, zero-filled after the sign, never cut. The value
// is already whole; it is printed from the float itself, as no integer type holds every float.
std::string digits(float v, int minDigits) {
    if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(std::fabs(v)));
    std::string s = buffer;
    if (static_cast<int>(s.size()) < minDigits) s.insert(0, static_cast<size_t>(minDigits) - s.size(), '0');
    return v < 0 ? "-" + s : s;
}

std::string field(const Field& f, float t) { return digits(value(f.part, t), f.minDigits); }
}  // namespace

std::string floatToTime(float seconds, std::string_view format) {
    for (const Format& f : kFormats) {
        if (f.key != format) continue;
        std::string out = field(f.first, seconds) + f.separator + field(f.second, seconds);
        if (f.hasThird) out += "." + field(f.third, seconds);
        return out;
    }
    return "error";
}

}  // namespace game
