// HTTP(S) calls to the leaderboard service over cpp-httplib, and what their answers mean.
#include "packages/game_services/service_connection.hpp"

#include <httplib.h>

#include <cctype>

#include <nlohmann/json.hpp>

#include "services/leaderboard/signature.hpp"

namespace gamesvc {

namespace {
using nlohmann::json;

// Sends the leaderboard requests and turns their HTTP answers into a CallOutcome plus the few
// values a caller needs. Each request passes through Impl::call, which gives a status, 0 when no
// answer came, and a parsed body. outcomeOf sorts that status into success, retry or refusal, and
// the success fields are read only after Ok. A registration, report or board listing that succeeds
// without its essential fields becomes Retry. All requests share the one client held in Impl,
// which stop() interrupts.
std::string errorMessage(const json& body, int status) {
    if (body.is_object() && body.contains("error") && body["error"].is_object() && body["error"].contains("message") &&
        body["error"]["message"].is_string())
        return "answered " + std::to_string(status) + ": " + body["error"]["message"].get<std::string>();
    return "answered " + std::to_string(status);
}

// Empty when the body carries no string code, which outcomeOf treats like any code other than
// "stale".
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
    // A "stale" 401 means the clock was off, not the account: a later timestamp may pass, so it
    // must not come back as Unauthorized.
    if (status == 401) return code == "stale" ? CallOutcome::Retry : CallOutcome::Unauthorized;
    if (status == 409) return CallOutcome::Retry;
    // What is left, such as 400 or 404, would fail the same way again. board() relies on testing
    // 404 before it asks here.
    return CallOutcome::Refused;
}

std::optional<ServiceEntry> entryFrom(const json& j) {
    // Types are checked before any get, which would throw on a mismatch. A line with a missing
    // field, or a rank sent as 1.5, gives nullopt instead.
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

struct ServiceConnection::Impl {
    std::string board;
    httplib::Client client;

    Impl(const ServiceAddress& address, std::string boardId, ConnectionTimeouts t)
        : board(std::move(boardId)), client(address.text()) {
        client.set_connection_timeout(std::chrono::duration_cast<std::chrono::microseconds>(t.connect));
        client.set_read_timeout(std::chrono::duration_cast<std::chrono::microseconds>(t.read));
        // ConnectionTimeouts has no limit for writing, so sending shares the read one.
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
        // With exceptions off, bad JSON yields a discarded value that fails every is_object()
        // test. A 502 with an HTML page thus still returns 502 and ends as Retry with "answered
        // 502".
        body = json::parse(r->body, nullptr, false);
        return r->status;
    }
};

ServiceConnection::ServiceConnection(const ServiceAddress& address, std::string board, ConnectionTimeouts timeouts)
    : impl_(std::make_unique<Impl>(address, std::move(board), timeouts)) {}
ServiceConnection::~ServiceConnection() = default;

void ServiceConnection::stop() { impl_->client.stop(); }

// `account` is written only on the last step, so any other outcome leaves the caller's copy as it
// was.
CallOutcome ServiceConnection::registerPlayer(const std::string& name, ServiceAccount& account, std::string& why) {
    json body;
    const int status = impl_->call(impl_->client.Post("/v1/players", json{{"name", name}}.dump(), "application/json"), body, why);
    if (status == 0) return CallOutcome::Retry;
    CallOutcome o = outcomeOf(status, errorCode(body));
    if (o != CallOutcome::Ok) {
        why = errorMessage(body, status);
        // Registering presents no account, so Unauthorized would blame one that was never sent; a
        // 401 that is not "stale" becomes Refused.
        return o == CallOutcome::Unauthorized ? CallOutcome::Refused : o;
    }
    // An empty secret counts as missing, since later reports are signed with it.
    if (!body.is_object() || !body.contains("id") || !body["id"].is_string() || !body.contains("secret") ||
        !body["secret"].is_string() || body["secret"].get<std::string>().empty()) {
        why = "answered a registration without an id and secret";
        return CallOutcome::Retry;
    }
    account = {body["id"].get<std::string>(), body["secret"].get<std::string>(), name};
    return CallOutcome::Ok;
}

// A retry of the same result must pass the same `reportId`, because that is how the service
// recognises a report it has already recorded.
ReportAnswer ServiceConnection::report(const ServiceAccount& account, const std::string& reportId, int64_t timeMs) {
    const std::string path = "/v1/boards/" + impl_->board + "/scores";
    // Serialised once, so the bytes that are signed are exactly the bytes that are sent.
    const std::string body = json{{"reportId", reportId}, {"timeMs", timeMs}}.dump();
    // A fresh nonce and timestamp each attempt: the service refuses a signature it has seen.
    const std::string timestamp = std::to_string(unixSeconds());
    const std::string nonce = randomHexDigits(32);
    httplib::Headers headers{
        {"X-Player-Id", account.id},
        {"X-Timestamp", timestamp},
        {"X-Nonce", nonce},
        {"X-Signature", leaderboard::sign(account.secret, leaderboard::signedText("POST", path, timestamp, nonce, body))}};
    ReportAnswer a;
    json answer;
    const int status = impl_->call(impl_->client.Post(path.c_str(), headers, body, "application/json"), answer, a.why);
    // `a` starts out as Retry and call() has already filled in `why`.
    if (status == 0) return a;
    a.outcome = outcomeOf(status, errorCode(answer));
    if (a.outcome != CallOutcome::Ok) {
        a.why = errorMessage(answer, status);
        return a;
    }
    // A 2xx alone is not enough: without "accepted" set to true the report may not be stored, so
    // it is kept for another try.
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

// Makes up to two requests, the top list and then the player's own line. `a.outcome` is already Ok
// from the first when the second starts, so early returns between them count as success.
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
    // A malformed entry is skipped rather than failing the board, so `top` can hold fewer lines
    // than the service sent.
    for (const json& e : body["entries"])
        if (auto entry = entryFrom(e)) a.top.push_back(*entry);
    a.players = body.value("players", int64_t{0});
    if (playerId.empty()) return a;
    // The id comes from the service's own registration answer; it is checked before it goes in a path.
    for (char c : playerId)
        if (!std::isalnum(static_cast<unsigned char>(c))) return a;
    status = impl_->call(impl_->client.Get((base + "/players/" + playerId).c_str()), body, a.why);
    if (status == 404) return a;  // no time on the board yet
    // If the own line fails, the whole answer turns into Retry even though `top` is filled. With
    // status 0 `why` keeps the reason call() gave.
    if (status == 0 || outcomeOf(status, errorCode(body)) != CallOutcome::Ok) {
        a.outcome = CallOutcome::Retry;
        if (status != 0) a.why = errorMessage(body, status);
        return a;
    }
    a.own = entryFrom(body);
    return a;
}

}  // namespace gamesvc
