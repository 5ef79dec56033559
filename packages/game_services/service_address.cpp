// The leaderboard service's address, the names it takes and the random ids reports carry: what the
// client needs in every build, also the browser's, which has no network client.
#include "packages/game_services/service_connection.hpp"

#include <cctype>
#include <random>

namespace gamesvc {

namespace {
bool hostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; }

bool loopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// "HOST" or "[V6]", then an optional ":PORT".
bool parseHostPort(std::string_view rest, ServiceAddress& a, std::string& error) {
    // port keeps a null data() until a ':' has been seen, which is how the check further down
    // tells "host" (port left alone) from "host:" (refused as empty).
    std::string_view host = rest, port;
    const bool v6 = !rest.empty() && rest.front() == '[';
    if (v6) {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) return error = "an IPv6 host needs its closing ']'", false;
        // For "[::1]:8421" close is 4, so host becomes "::1", rest ":8421" and port "8421".
        host = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
        if (!rest.empty() && rest.front() != ':') return error = "only ':PORT' may follow the host", false;
        if (!rest.empty()) port = rest.substr(1);
        for (char c : host)
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':') return error = "the IPv6 host is malformed", false;
    } else if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
        // Splitting at the first ':' means an IPv6 host without brackets is refused: "::1" gives
        // an empty host.
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        for (char c : host)
            if (!hostChar(c)) return error = "the host may hold only letters, digits, '.' and '-'", false;
    } else {
        for (char c : host)
            if (!hostChar(c)) return error = "the host may hold only letters, digits, '.' and '-'", false;
    }
    if (host.empty()) return error = "the address names no host", false;
    a.host = std::string(host);
    if (!v6 && a.host.front() == '-') return error = "the host is malformed", false;
    if (port.data() != nullptr) {
        // Five digits at most keep p within 99999, so the sum cannot overflow before the range
        // check.
        if (port.empty() || port.size() > 5) return error = "the port must be 1 to 65535", false;
        int p = 0;
        for (char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return error = "the port must be 1 to 65535", false;
            p = p * 10 + (c - '0');
        }
        if (p < 1 || p > 65535) return error = "the port must be 1 to 65535", false;
        a.port = p;
    }
    return true;
}
}  // namespace

// Each random word gives up to eight digits, lowest four bits first: 0x1234ABCD becomes
// "dcba4321". There is one device per thread, so callers on different threads do not share it.
std::string randomHexDigits(std::size_t count) {
    static thread_local std::random_device device;
    static const char* digits = "0123456789abcdef";
    std::string out;
    while (out.size() < count) {
        unsigned int word = device();
        for (int i = 0; i < 8 && out.size() < count; ++i, word >>= 4) out.push_back(digits[word & 15]);
    }
    return out;
}

// Puts back the brackets the parser took off an IPv6 host. A stored account is matched against
// this text, and nothing is normalised: the same https host with and without ":443" counts as two
// addresses.
std::string ServiceAddress::text() const {
    const bool v6 = host.find(':') != std::string::npos;
    std::string out = scheme + "://" + (v6 ? "[" + host + "]" : host);
    if (port) out += ":" + std::to_string(port);
    return out;
}

std::optional<ServiceAddress> parseServiceAddress(std::string_view url, std::string* error) {
    std::string why;
    ServiceAddress a;
    auto fail = [&](const std::string& reason) -> std::optional<ServiceAddress> {
        if (error) *error = reason;
        return std::nullopt;
    };
    if (url.rfind("http://", 0) == 0) {
        a.scheme = "http";
        url.remove_prefix(7);
    } else if (url.rfind("https://", 0) == 0) {
        a.scheme = "https";
        url.remove_prefix(8);
    } else {
        return fail("the address must start with http:// or https://");
    }
    // One trailing slash is forgiven; a second is caught by the path check that follows.
    if (!url.empty() && url.back() == '/') url.remove_suffix(1);
    if (url.find('/') != std::string_view::npos || url.find('?') != std::string_view::npos)
        return fail("the address is the service's root: no path after the host and port");
    if (url.find('@') != std::string_view::npos) return fail("the address may not hold a user name");
    if (!parseHostPort(url, a, why)) return fail(why);
    if (a.scheme == "http" && !loopback(a.host))
        return fail("plain http is only for a service on this machine (127.0.0.1, localhost, ::1); use https for '" +
                    a.host + "'");
    return a;
}

// The limit counts characters, not bytes, and only those kept, so dropped bytes and control
// characters use none of it.
std::string serviceName(std::string_view name) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < name.size() && chars < kServiceNameChars;) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes, and the next, say 0xA9,
        // must have the top bits 10. A continuation byte on its own gets 0 and is dropped. The
        // size test comes first so that a sequence cut off at the end is not read past.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool valid = len != 0 && i + len <= name.size();
        for (std::size_t k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(name[i + k]) >> 6) == 2;
        if (!valid) {  // a stray byte is dropped, not guessed at
            ++i;
            continue;
        }
        // Besides the ASCII controls this drops U+0080 to U+009F, which UTF-8 writes as C2 80 to
        // C2 9F; C2 A0 and above are kept.
        const bool control = len == 1 ? (c < 0x20 || c == 0x7F) : (len == 2 && c == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0);
        if (!control) {
            out.append(name.substr(i, len));
            ++chars;
        }
        i += len;
    }
    // Trimming comes after the cut, so a space left last by the limit goes too. An empty or
    // all-space result becomes "Player", so the name returned is never empty.
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "Player";
    out.erase(0, first);
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

// 32 hex digits carry 128 bits, so ids can be made without asking the service and are not expected
// to collide.
std::string newReportId() { return randomHexDigits(32); }

}  // namespace gamesvc
