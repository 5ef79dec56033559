// Routes, validation and errors of the leaderboard service over cpp-httplib.
#include "services/leaderboard/service.hpp"

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <ostream>

#include <nlohmann/json.hpp>

#include "services/leaderboard/board.hpp"
#include "services/leaderboard/redis_client.hpp"
#include "services/leaderboard/signature.hpp"

namespace leaderboard {

namespace {

using nlohmann::json;

// Wall-clock time, since it is compared with timestamps that clients send.
int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Counts UTF-8 code points; -1 for malformed text or a control character.
int codePoints(const std::string& s) {
    int n = 0;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte give the sequence length: 110 is 2, 1110 is 3, 11110 is 4.
        // A stray continuation byte matches none and gives 0, which is refused along with a
        // sequence cut off by the end of the text.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return -1;
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2 to 4.
        // For C3 A9 that is 3, then (3 << 6) | 0x29 = 0xE9, one code point from two bytes.
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) return -1;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The smallest value each length may encode, indexed by length. It refuses overlong forms:
        // C0 AF decodes to 0x2F, below 0x80. Surrogates and values above 0x10FFFF are not valid
        // UTF-8 either.
        const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return -1;
        i += len;
        ++n;
    }
    return n;
}

// Lengths are in bytes. `ok` is a plain function pointer, so the lambdas passed in cannot capture
// anything.
bool allOf(const std::string& s, size_t minLen, size_t maxLen, bool (*ok)(char)) {
    if (s.size() < minLen || s.size() > maxLen) return false;
    for (char c : s)
        if (!ok(c)) return false;
    return true;
}

// Thrown from a handler or its helpers to end the request; `guarded` turns it into the JSON error
// body.
struct HttpError {
    int status;
    std::string code;
    std::string message;
};

// dump() throws on text that is not valid UTF-8, which is one reason names are checked before they
// are stored.
void reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

json entryJson(const Entry& e) { return {{"rank", e.rank}, {"id", e.id}, {"name", e.name}, {"timeMs", e.timeMs}}; }

// An absent parameter gives the fallback, which is not checked against the range. A sign is
// refused as a non-digit, and four digits at most keep stoi from overflowing. For n with a range
// of 1 to 100, "500" answers 400.
int intParam(const httplib::Request& req, const char* name, int fallback, int lo, int hi) {
    if (!req.has_param(name)) return fallback;
    const std::string v = req.get_param_value(name);
    if (!allOf(v, 1, 4, [](char c) { return c >= '0' && c <= '9'; }))
        throw HttpError{400, "bad_request", std::string("'") + name + "' must be a whole number"};
    const int n = std::stoi(v);
    if (n < lo || n > hi)
        throw HttpError{400, "bad_request",
                        std::string("'") + name + "' must be " + std::to_string(lo) + " to " + std::to_string(hi)};
    return n;
}

json parseObject(const std::string& body) {
    // With exceptions turned off, bad JSON comes back as a discarded value, so it becomes a 400
    // here instead of an exception that `guarded` does not catch.
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw HttpError{400, "bad_request", "the body must be a JSON object"};
    return j;
}

}  // namespace

// The limit counts code points, so 24 characters may take up to 96 bytes. An empty name has n = 0
// and stops the chain before front() and back(), which need a non-empty string.
bool validPlayerName(const std::string& name) {
    const int n = codePoints(name);
    return n >= 1 && n <= 24 && name.front() != ' ' && name.back() != ' ';
}
// The allowed characters leave out ':', the separator in the Redis key this id becomes part of.
// The cast matters because isalnum is undefined for negative char values.
bool validReportId(const std::string& id) {
    return allOf(id, 8, 64, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; });
}
// Uppercase hex is refused, so a client must send the digits in lowercase.
bool validNonce(const std::string& nonce) {
    return allOf(nonce, 16, 64, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}
// 'p' and 1 to 18 digits, the same shape as in the player routes. The size test comes first so
// that id[0] exists.
bool validPlayerId(const std::string& id) {
    return id.size() >= 2 && id.size() <= 19 && id[0] == 'p' &&
           allOf(id.substr(1), 1, 18, [](char c) { return c >= '0' && c <= '9'; });
}

// Members are initialized in the order declared, and that order matters: `redis` reads `config`,
// and `board` keeps a reference to `redis` and takes `now`. Destruction runs in reverse, so the
// server goes before the board it calls.
struct Service::Impl {
    ServiceConfig config;
    std::ostream& log;
    // Request threads share `log`; this keeps their lines from mixing.
    std::mutex logMutex;
    std::function<int64_t()> now;
    RedisPool redis;
    Board board;
    httplib::Server server;
    int port = -1;

    // An empty clock falls back to unixNow. The pool keeps up to one idle connection per request
    // thread, since a handler runs its Redis calls one after another.
    Impl(ServiceConfig c, std::ostream& l, std::function<int64_t()> clock)
        : config(std::move(c)),
          log(l),
          now(clock ? std::move(clock) : std::function<int64_t()>(unixNow)),
          redis(config.redisHost, config.redisPort, static_cast<size_t>(config.threads)),
          board(redis, config.board, now) {
        routes();
    }

    // Runs a handler with the service's error rules: HttpError as its status, Redis trouble as 503.
    void guarded(const httplib::Request& req, httplib::Response& res,
                 const std::function<void(const httplib::Request&, httplib::Response&)>& handler) {
        // Other exception types pass through to the HTTP library.
        try {
            handler(req, res);
        } catch (const HttpError& e) {
            reply(res, e.status, {{"error", {{"code", e.code}, {"message", e.message}}}});
        } catch (const RedisError& e) {
            // The client gets a general message; the Redis error text, which can contain the
            // server's address, goes to the log alone.
            reply(res, 503, {{"error", {{"code", "unavailable"}, {"message", "the board's store is unreachable"}}}});
            std::lock_guard<std::mutex> lock(logMutex);
            log << json{{"event", "redis_error"}, {"message", e.what()}}.dump() << "\n";
        }
    }

    void checkBoard(const httplib::Request& req) {
        // The routes match any well-formed board id, but this process serves one; matches[1] is
        // the id from the path.
        if (req.matches[1] != config.board) throw HttpError{404, "no_board", "no board '" + std::string(req.matches[1]) + "'"};
    }

    void registerPlayer(const httplib::Request& req, httplib::Response& res) {
        // Counted before the body is looked at, so malformed registrations use up the address's
        // allowance too.
        if (!board.allowInMinute("register:" + req.remote_addr, config.registrationsPerMinute))
            throw HttpError{429, "rate_limited", "too many registrations from this address; try again in a minute"};
        json body = parseObject(req.body);
        // The tests run left to right: the name must exist and be a string before
        // get<std::string>() may be called, which would otherwise throw.
        if (!body.contains("name") || !body["name"].is_string() || !validPlayerName(body["name"].get<std::string>()))
            throw HttpError{400, "bad_name", "'name' must be 1 to 24 characters, no control characters"};
        // The name is not compared with existing ones, so two players may share it; the id tells
        // them apart.
        Registration r = board.registerPlayer(body["name"].get<std::string>());
        reply(res, 201, {{"id", r.id}, {"secret", r.secret}});
    }

    // The order of checks matters: headers, signature, timestamp, body, and last the Redis script.
    // The nonce and the player's minute count are touched only after the signature matches, so a
    // request signed with the wrong secret uses up neither.
    void reportScore(const httplib::Request& req, httplib::Response& res) {
        checkBoard(req);
        const std::string player = req.get_header_value("X-Player-Id");
        const std::string timestamp = req.get_header_value("X-Timestamp");
        const std::string nonce = req.get_header_value("X-Nonce");
        const std::string signature = req.get_header_value("X-Signature");
        // A missing header reads as an empty string and fails these tests. Twelve digits at most
        // keep stoll below from overflowing.
        if (!validPlayerId(player) || !validNonce(nonce) || signature.size() != 64 ||
            !allOf(timestamp, 1, 12, [](char c) { return c >= '0' && c <= '9'; }))
            throw HttpError{401, "unsigned", "a report needs X-Player-Id, X-Timestamp, X-Nonce and X-Signature"};
        const std::optional<std::string> secret = board.secretOf(player);
        // The signed text covers the method, path, timestamp, nonce and the raw body, so a client
        // must sign exactly the bytes it sends, not JSON it formats again.
        const std::string expected =
            secret ? sign(*secret, signedText(req.method, req.path, timestamp, nonce, req.body)) : std::string(64, '0');
        // An unknown player is refused whatever signature it sends, with the same answer as a
        // wrong signature, so the reply does not tell whether the id exists.
        if (!secret || !sameSignature(expected, signature))
            throw HttpError{401, "bad_signature", "the signature does not match this player's secret"};
        // Positive when the client's clock is behind, negative when it is ahead; both directions
        // have the same limit, and a difference equal to it passes.
        const int64_t skew = board.now() - std::stoll(timestamp);
        if (skew > config.clockSkewSeconds || skew < -config.clockSkewSeconds)
            throw HttpError{401, "stale", "the signature's timestamp is too far from the server's clock"};
        json body = parseObject(req.body);
        if (!body.contains("reportId") || !body["reportId"].is_string() || !validReportId(body["reportId"].get<std::string>()))
            throw HttpError{400, "bad_report_id", "'reportId' must be 8 to 64 of A-Z a-z 0-9 _ -"};
        // 90000.0 is not an integer in JSON terms and is refused. An unsigned value beyond int64_t
        // turns negative in the conversion and fails the lower bound. The upper bound is what
        // keeps packScore exact.
        if (!body.contains("timeMs") || !body["timeMs"].is_number_integer() || body["timeMs"].get<int64_t>() < 1 ||
            body["timeMs"].get<int64_t>() > kMaxTimeMs)
            throw HttpError{400, "bad_time", "'timeMs' must be a whole number of milliseconds, 1 to " +
                                                 std::to_string(kMaxTimeMs)};
        // The nonce is kept for twice the allowed skew because a timestamp can be accepted from
        // one skew before it to one after. With a skew of 300, a timestamp 300 s ahead stays
        // acceptable for 600 s.
        ReportOutcome o = board.report(player, body["reportId"].get<std::string>(), body["timeMs"].get<int64_t>(), nonce,
                                       2 * config.clockSkewSeconds, config.reportsPerMinute);
        if (o.status == ReportOutcome::Status::Replayed)
            throw HttpError{409, "replayed", "this signature was used before"};
        if (o.status == ReportOutcome::Status::RateLimited)
            throw HttpError{429, "rate_limited", "too many reports; try again in a minute"};
        // A duplicate also answers 200, with the first outcome, so a client that lost the reply
        // can send the same reportId again under a new nonce and signature.
        reply(res, 200, {{"accepted", true}, {"improved", o.improved}, {"duplicate", o.duplicate}, {"bestMs", o.bestMs},
                         {"rank", o.rank}});
    }

    void routes() {
        // A larger body is answered with 413, whose JSON text comes from the error handler below.
        server.set_payload_max_length(4096);
        server.set_tcp_nodelay(true);  // small JSON answers go out at once, not after a delayed ACK
        // A game client keeps one connection; closing it every few requests costs a handshake each time.
        server.set_keep_alive_max_count(10000);
        // A kept connection occupies a request thread while it waits, so this also limits how long
        // an idle client holds one.
        server.set_keep_alive_timeout(30);
        const int threads = std::max(1, config.threads);
        // The server takes ownership of the queue returned here. At least one thread is needed to
        // run requests.
        server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
        // Turns a member function into a server callback that runs inside `guarded`, so the
        // handlers may throw freely.
        auto route = [this](auto handler) {
            return [this, handler](const httplib::Request& req, httplib::Response& res) {
                guarded(req, res, [this, handler](const httplib::Request& q, httplib::Response& s) { (this->*handler)(q, s); });
            };
        };
        server.Post("/v1/players", route(&Impl::registerPlayer));
        // The path must match the whole pattern; group 1 is the board id that checkBoard reads.
        server.Post(R"(/v1/boards/([A-Za-z0-9_-]{1,32})/scores)", route(&Impl::reportScore));
        server.Get(R"(/v1/boards/([A-Za-z0-9_-]{1,32})/top)", [this](const httplib::Request& req, httplib::Response& res) {
            guarded(req, res, [this](const httplib::Request& q, httplib::Response& s) {
                checkBoard(q);
                const int n = intParam(q, "n", 10, 1, 100);
                json entries = json::array();
                for (const Entry& e : board.top(n)) entries.push_back(entryJson(e));
                // "players" counts those with a score on this board, not those registered. It
                // comes from a separate command, so a report between the two can make it newer
                // than the entries.
                reply(s, 200, {{"board", config.board}, {"players", board.size()}, {"entries", entries}});
            });
        });
        // Group 2 is the player id. Since patterns match whole paths, this route and the shorter
        // player route below do not compete.
        server.Get(R"(/v1/boards/([A-Za-z0-9_-]{1,32})/players/(p[0-9]{1,18})/around)",
                   [this](const httplib::Request& req, httplib::Response& res) {
                       guarded(req, res, [this](const httplib::Request& q, httplib::Response& s) {
                           checkBoard(q);
                           const int span = intParam(q, "span", 3, 0, 25);
                           auto list = board.around(q.matches[2], span);
                           // A ranked player's window holds at least one entry, even with span 0,
                           // so an empty list means no score. Unknown players get the same 404.
                           if (list.empty()) throw HttpError{404, "no_score", "this player has no time on the board"};
                           json entries = json::array();
                           for (const Entry& e : list) entries.push_back(entryJson(e));
                           reply(s, 200, {{"board", config.board}, {"entries", entries}});
                       });
                   });
        server.Get(R"(/v1/boards/([A-Za-z0-9_-]{1,32})/players/(p[0-9]{1,18}))",
                   [this](const httplib::Request& req, httplib::Response& res) {
                       guarded(req, res, [this](const httplib::Request& q, httplib::Response& s) {
                           checkBoard(q);
                           auto e = board.standing(q.matches[2]);
                           if (!e) throw HttpError{404, "no_score", "this player has no time on the board"};
                           reply(s, 200, entryJson(*e));
                       });
                   });
        // Needs no `guarded`, because healthy() turns a Redis error into false.
        server.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
            const bool up = board.healthy();
            reply(res, up ? 200 : 503, {{"ok", up}, {"redis", up ? "up" : "down"}});
        });
        server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            // Errors written by `reply` pass through here as well; a body that is already set must
            // stay. What remains are errors raised by the server itself, such as an unmatched
            // path.
            if (!res.body.empty()) return;
            const char* code = res.status == 413 ? "too_large" : res.status == 404 ? "not_found" : "bad_request";
            const char* message = res.status == 413   ? "the request body is larger than 4096 bytes"
                                  : res.status == 404 ? "no such endpoint"
                                                      : "the request is malformed";
            reply(res, res.status, {{"error", {{"code", code}, {"message", message}}}});
        });
        // Runs on the request threads, hence the lock around the write; the line is built before
        // the lock is taken.
        server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            if (!config.logRequests) return;
            json line{{"ts", now()}, {"method", req.method}, {"path", req.path}, {"status", res.status},
                      {"remote", req.remote_addr}};
            // Logged as the client sent it, whether or not the signature matched.
            if (req.has_header("X-Player-Id")) line["player"] = req.get_header_value("X-Player-Id");
            std::lock_guard<std::mutex> lock(logMutex);
            // A path or header may hold bytes that are not UTF-8, on which a plain dump() would
            // throw; here they are replaced. Without indentation the record stays on one line.
            log << line.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
        });
    }
};

Service::Service(ServiceConfig config, std::ostream& log, std::function<int64_t()> now)
    : impl_(std::make_unique<Impl>(std::move(config), log, std::move(now))) {}
Service::~Service() { stop(); }

// Port 0 lets the system choose a free port. Returns the port in use, or a negative value on
// failure, and must succeed before serve().
int Service::bind() {
    Impl& i = *impl_;
    i.port = i.config.listenPort == 0 ? i.server.bind_to_any_port(i.config.listenHost)
                                      : (i.server.bind_to_port(i.config.listenHost, i.config.listenPort) ? i.config.listenPort : -1);
    return i.port;
}

// Blocks the calling thread until stop() is called, so stop() has to come from elsewhere.
bool Service::serve() { return impl_->server.listen_after_bind(); }

// Makes serve() return. The destructor calls it as well, so it also runs after serving has ended.
void Service::stop() {
    if (impl_) impl_->server.stop();
}

}  // namespace leaderboard
