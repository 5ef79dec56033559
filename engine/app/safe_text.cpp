// UTF-8 repair, depth-bounded JSON printing and nesting checks for outside values.
#include "engine/app/safe_text.hpp"

namespace engine {

namespace {
// Turns malformed bytes and deep nesting into bounded results when text and JSON are repaired,
// printed or read. toValidUtf8 steps through bytes with sequenceLength, copying what it accepts
// and replacing the rest. printJson hands one output string to the recursive print, whose calls
// share a size limit, then trims the overshoot. parseJsonBounded measures nesting on the raw text
// with jsonNestingDepth before it lets the parser build anything.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence starting at `i`, or 0 if the bytes there are not one.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    // Limits for the second byte alone. Raising `lo` shuts out overlong forms: E0 9F BF would
    // spell U+07FF, which fits in two bytes, and its 9F falls below A0.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c == 0xE0) n = 3, lo = 0xA0;
    else if (c >= 0xE1 && c <= 0xEC) n = 3;
    else if (c == 0xED) n = 3, hi = 0x9F;  // no UTF-16 surrogates
    else if (c >= 0xEE && c <= 0xEF) n = 3;
    else if (c == 0xF0) n = 4, lo = 0x90;
    else if (c >= 0xF1 && c <= 0xF3) n = 4;
    else if (c == 0xF4) n = 4, hi = 0x8F;  // nothing above U+10FFFF
    else return 0;
    // Must come before the reads below, which would run past the end when the text stops in the
    // middle of a sequence.
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}

// The limit is tested between pieces, not inside them, so `out` can pass it by a whole string plus
// the closing brackets; printJson cuts that off.
void print(const nlohmann::json& v, int depth, std::string& out, std::size_t limit) {
    if (out.size() > limit) return;
    using nlohmann::json;
    if (v.is_string()) {
        out += json(v.get_ref<const std::string&>()).dump(-1, ' ', false, json::error_handler_t::replace);
    } else if (v.is_array() || v.is_object()) {
        const bool array = v.is_array();
        // The outermost container has depth 0, so 64 levels print in full and the 65th becomes the
        // placeholder.
        if (depth >= kMaxJsonNesting) {
            out += array ? "[...]" : "{...}";
            return;
        }
        out += array ? '[' : '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end() && out.size() <= limit; ++it) {
            if (!first) out += ',';
            first = false;
            if (!array) {
                out += json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace);
                out += ':';
            }
            print(*it, depth + 1, out, limit);
        }
        out += array ? ']' : '}';
    } else {
        out += v.dump();  // numbers, true/false and null print without any outside bytes
    }
}
}  // namespace

std::string toValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t n = sequenceLength(bytes, i);
        if (n == 0) {
            out += kReplacement;
            // Skips one byte, not the supposed sequence, so a good character right after a bad
            // lead byte is kept: C3 41 gives U+FFFD and then "A".
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string printJson(const nlohmann::json& value, std::size_t maxChars) {
    std::string out;
    // Printing stops soon after the limit, so a huge value costs no more than its shown part.
    const std::size_t limit = maxChars < 3 ? maxChars : maxChars - 3;
    print(value, 0, out, limit);
    if (out.size() > maxChars) {
        // With maxChars 10 the limit is 7, leaving room for the three dots.
        out.resize(limit);
        // Never cut inside a UTF-8 sequence.
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
        // The loop above removed the continuation bytes; their lead byte goes too. A character
        // that ended exactly at the cut is dropped as well.
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
        out += "...";
    }
    return out;
}

int jsonNestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // A backslash shields just the next character, so an escaped quote does not end the
            // string and brackets after it stay uncounted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Surplus closing brackets never take the depth below zero, where they would hide
            // later nesting: "]][" still counts 1. Mismatched kinds are left for the parser to
            // reject.
            --depth;
        }
    }
    return deepest;
}

std::optional<nlohmann::json> parseJsonBounded(std::string_view text) {
    if (jsonNestingDepth(text) > kMaxJsonNesting) return std::nullopt;
    // The final `false` turns off exceptions; a syntax error comes back as a discarded value
    // instead.
    auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

}  // namespace engine
