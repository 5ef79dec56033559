// HTTP(S) calls to the leaderboard service over cpp-httplib, and what their answers mean.
#include "packages/game_services/service_connection.hpp"

#include <httplib.h>

#include <cctype>
#include <random>

#include <nlohmann/json.hpp>

#include "services/leaderboard/signature.hpp"

namespace gamesvc {

namespace {
using nlohmann::json;

bool hostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; }

bool loopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// "HOST" or "[V6]", then an optional ":PORT".
bool parseHostPort(std::string_view rest, ServiceAddress& a, std::string& error) {
    std::string_view host = rest, port;
    const bool v6 = !rest.empty() && rest.front() == '[';
    if (v6) {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) return error = "an IPv6 host needs its closing ']'", false;
        host = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
        if (!rest.empty() && rest.front() != ':') return error = "only ':PORT' may follow the host", false;
        if (!rest.empty()) port = rest.substr(1);
        for (char c : host)
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':') return error = "the IPv6 host is malformed", false;
    } else if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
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

std::string errorMessage(const json& body, int status) {
    if (body.is_object() && body.contains("error") && body["error"].is_object() && body["error"].contains("message") &&
        body["error"]["message"].is_string())
        return "answered " + std::to_string(status) + ": " + body["error"]["message"].get<std::string>();
    return "answered " + std::to_string(status);
}

std::string errorCode(const json& body) {
    if (body.is_object() && body.contains("error") && body["error"].is_object() && body["error"].contains("code") &&
        body["error"]["code"].is_string())
        return body["error"]["code"].get<std::string>();
    return {};
}

// Answers worth another try later: overload, rate limits, a store outage, a timestamp off the
// server's clock, a nonce seen before (the next try has a fresh one).
CallOutcome outcomeOf(int status, const std::string& code) {
    if (status >= 200 && status < 300) return CallOutcome::Ok;
    if (status == 429 || status >= 500 || status == 408) return CallOutcome::Retry;
    if (status == 401) return code == "stale" ? CallOutcome::Retry : CallOutcome::Unauthorized;
    if (status == 409) return CallOutcome::Retry;
    return CallOutcome::Refused;
}

std::string hexDigits(std::size_t count) {
    static thread_local std::random_device device;
    static const char* digits = "0123456789abcdef";
    std::string out;
    while (out.size() < count) {
        unsigned int word = device();
        for (int i = 0; i < 8 && out.size() < count; ++i, word >>= 4) out.push_back(digits[word & 15]);
    }
    return out;
}

std::optional<ServiceEntry> entryFrom(const json& j) {
    if (!j.is_object() || !j.contains("rank") || !j["rank"].is_number_integer() || !j.contains("id") ||
        !j["id"].is_string() || !j.contains("name") || !j["name"].is_string() || !j.contains("timeMs") ||
        !j["timeMs"].is_number_integer())
        return std::nullopt;
    return ServiceEntry{j["rank"].get<int64_t>(), j["id"].get<std::string>(), j["name"].get<std::string>(),
                        j["timeMs"].get<int64_t>()};
}

int64_t unixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
}  // namespace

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

std::string serviceName(std::string_view name) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < name.size() && chars < kServiceNameChars;) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool valid = len != 0 && i + len <= name.size();
        for (std::size_t k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(name[i + k]) >> 6) == 2;
        if (!valid) {  // a stray byte is dropped, not guessed at
            ++i;
            continue;
        }
        const bool control = len == 1 ? (c < 0x20 || c == 0x7F) : (len == 2 && c == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0);
        if (!control) {
            out.append(name.substr(i, len));
            ++chars;
        }
        i += len;
    }
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "Player";
    out.erase(0, first);
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

std::string newReportId() { return hexDigits(32); }

struct ServiceConnection::Impl {
    std::string board;
    httplib::Client client;

    Impl(const ServiceAddress& address, std::string boardId, ConnectionTimeouts t)
        : board(std::move(boardId)), client(address.text()) {
        client.set_connection_timeout(std::chrono::duration_cast<std::chrono::microseconds>(t.connect));
        client.set_read_timeout(std::chrono::duration_cast<std::chrono::microseconds>(t.read));
        client.set_write_timeout(std::chrono::duration_cast<std::chrono::microseconds>(t.read));
        // One connection for the whole run; small requests go out at once, not after a delayed ACK.
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
    }

    // The answer's status and body, or 0 and why it did not come.
    int call(httplib::Result r, json& body, std::string& why) {
        if (!r) {
            why = "cannot be reached (" + httplib::to_string(r.error()) + ")";
            return 0;
        }
        body = json::parse(r->body, nullptr, false);
        return r->status;
    }
};

ServiceConnection::ServiceConnection(const ServiceAddress& address, std::string board, ConnectionTimeouts timeouts)
    : impl_(std::make_unique<Impl>(address, std::move(board), timeouts)) {}
ServiceConnection::~ServiceConnection() = default;

void ServiceConnection::stop() { impl_->client.stop(); }

CallOutcome ServiceConnection::registerPlayer(const std::string& name, ServiceAccount& account, std::string& why) {
    json body;
    const int status = impl_->call(impl_->client.Post("/v1/players", json{{"name", name}}.dump(), "application/json"), body, why);
    if (status == 0) return CallOutcome::Retry;
    CallOutcome o = outcomeOf(status, errorCode(body));
    if (o != CallOutcome::Ok) {
        why = errorMessage(body, status);
        return o == CallOutcome::Unauthorized ? CallOutcome::Refused : o;
    }
    if (!body.is_object() || !body.contains("id") || !body["id"].is_string() || !body.contains("secret") ||
        !body["secret"].is_string() || body["secret"].get<std::string>().empty()) {
        why = "answered a registration without an id and secret";
        return CallOutcome::Retry;
    }
    account = {body["id"].get<std::string>(), body["secret"].get<std::string>(), name};
    return CallOutcome::Ok;
}

ReportAnswer ServiceConnection::report(const ServiceAccount& account, const std::string& reportId, int64_t timeMs) {
    const std::string path = "/v1/boards/" + impl_->board + "/scores";
    const std::string body = json{{"reportId", reportId}, {"timeMs", timeMs}}.dump();
    // A fresh nonce and timestamp each attempt: the service refuses a signature it has seen.
    const std::string timestamp = std::to_string(unixSeconds());
    const std::string nonce = hexDigits(32);
    httplib::Headers headers{
        {"X-Player-Id", account.id},
        {"X-Timestamp", timestamp},
        {"X-Nonce", nonce},
        {"X-Signature", leaderboard::sign(account.secret, leaderboard::signedText("POST", path, timestamp, nonce, body))}};
    ReportAnswer a;
    json answer;
    const int status = impl_->call(impl_->client.Post(path.c_str(), headers, body, "application/json"), answer, a.why);
    if (status == 0) return a;
    a.outcome = outcomeOf(status, errorCode(answer));
    if (a.outcome != CallOutcome::Ok) {
        a.why = errorMessage(answer, status);
        return a;
    }
    if (!answer.is_object() || !answer.value("accepted", false)) {
        a.outcome = CallOutcome::Retry;
        a.why = "answered without saying the report was accepted";
        return a;
    }
    a.duplicate = answer.value("duplicate", false);
    a.improved = answer.value("improved", false);
    a.bestMs = answer.value("bestMs", int64_t{0});
    a.rank = answer.value("rank", int64_t{0});
    return a;
}

BoardAnswer ServiceConnection::board(int count, const std::string& playerId) {
    BoardAnswer a;
    json body;
    const std::string base = "/v1/boards/" + impl_->board;
    int status = impl_->call(impl_->client.Get((base + "/top?n=" + std::to_string(count)).c_str()), body, a.why);
    if (status == 0) return a;
    a.outcome = outcomeOf(status, errorCode(body));
    if (a.outcome != CallOutcome::Ok) {
        a.why = errorMessage(body, status);
        return a;
    }
    if (!body.is_object() || !body.contains("entries") || !body["entries"].is_array()) {
        a.outcome = CallOutcome::Retry;
        a.why = "sent a malformed board";
        return a;
    }
    for (const json& e : body["entries"])
        if (auto entry = entryFrom(e)) a.top.push_back(*entry);
    a.players = body.value("players", int64_t{0});
    if (playerId.empty()) return a;
    // The id comes from the service's own registration answer; it is checked before it goes in a path.
    for (char c : playerId)
        if (!std::isalnum(static_cast<unsigned char>(c))) return a;
    status = impl_->call(impl_->client.Get((base + "/players/" + playerId).c_str()), body, a.why);
    if (status == 404) return a;  // no time on the board yet
    if (status == 0 || outcomeOf(status, errorCode(body)) != CallOutcome::Ok) {
        a.outcome = CallOutcome::Retry;
        if (status != 0) a.why = errorMessage(body, status);
        return a;
    }
    a.own = entryFrom(body);
    return a;
}

}  // namespace gamesvc
