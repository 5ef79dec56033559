// Whole-text number parsing for flags, script lines and console arguments.
#include "engine/app/text_numbers.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {
template <class T>
std::optional<T> wholeInteger(const std::string& text) {
    T v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}
}  // namespace

std::optional<double> parseFiniteDouble(const std::string& text) {
    // strtod skips leading spaces and reads "inf", "nan" and hex floats; only plain decimals pass.
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<float> parseFiniteFloat(const std::string& text, float min, float max) {
    auto v = parseFiniteDouble(text);
    if (!v || *v < static_cast<double>(min) || *v > static_cast<double>(max)) return std::nullopt;
    return static_cast<float>(*v);
}

std::optional<int64_t> parseInt64(const std::string& text) {
    // from_chars takes no '+'; people write it, so allow one in front of a digit.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') return wholeInteger<int64_t>(text.substr(1));
    return wholeInteger<int64_t>(text);
}

std::optional<int> parseInt32(const std::string& text, int min, int max) {
    auto v = parseInt64(text);
    if (!v || *v < min || *v > max) return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<uint64_t> parseUint64(const std::string& text) { return wholeInteger<uint64_t>(text); }

}  // namespace engine
