// The board's Redis layout:
//   lb:players:next          counter of player ids
//   lb:player:<id>           hash: name, secret
//   lb:<board>:scores        sorted set: member player id, score packScore(best, reached)
//   lb:<board>:report:<id>:<reportId>   the outcome of a report, kept a week (idempotency)
//   lb:nonce:<id>:<nonce>    a signature's nonce, kept ten minutes (replays)
//   lb:rate:<key>:<minute>   events in one minute (rate limits)
#include "services/leaderboard/board.hpp"

#include <openssl/rand.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace leaderboard {

namespace {
// The score is one integer held in a double: the time sits above these 26 low bits. With the
// longest allowed time, 86,400,000 * 2^26 is about 5.8e15, below 2^53 (about 9.0e15), so no digit
// is lost. More bits here or a larger kMaxTimeMs must keep that product under 2^53.
constexpr int64_t kTieBits = 26;
constexpr int64_t kTieSpan = int64_t{1} << kTieBits;  // seconds the tie-breaker covers (about 2 years)
constexpr int64_t kEpoch = 1'767'225'600;              // 2026-01-01T00:00:00Z

// Each byte becomes two lowercase digits, high half first: 0xA7 gives "a7", so 32 bytes make a
// 64-character secret.
std::string randomHex(size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) throw RedisError("no random bytes for a secret");
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}
}  // namespace

// The tie-breaker counts down, so an earlier second packs higher. 1000 ms reached 10 s after
// kEpoch gives 1000 * 67108864 + 67108853 = 67175972853. Clamping keeps the low part within 0 to
// 2^26 - 1, so it cannot spill into the time; moments outside the span share its first or last
// value.
double Board::packScore(int64_t timeMs, int64_t reachedUnixSeconds) {
    int64_t since = reachedUnixSeconds - kEpoch;
    if (since < 0) since = 0;
    if (since > kTieSpan - 1) since = kTieSpan - 1;
    return static_cast<double>(timeMs * kTieSpan + (kTieSpan - 1 - since));
}

// Dividing by a power of two is exact in a double, so floor drops just the tie-breaker:
// 67175972853 / 67108864 is 1000.99..., giving 1000.
int64_t Board::unpackTime(double score) { return static_cast<int64_t>(std::floor(score / static_cast<double>(kTieSpan))); }

Board::Board(RedisPool& redis, std::string boardId, std::function<int64_t()> nowSeconds)
    : redis_(redis), board_(std::move(boardId)), now_(std::move(nowSeconds)) {}

// INCR is atomic and starts a missing counter at 1, so concurrent registrations get distinct ids,
// the first being p1. If a later step throws, the number stays used and the ids have a gap. The
// name is stored as given; the caller validates it.
Registration Board::registerPlayer(const std::string& name) {
    Registration r;
    r.id = "p" + std::to_string(redis_.command({"INCR", "lb:players:next"}).integer);
    r.secret = randomHex(32);
    redis_.command({"HSET", "lb:player:" + r.id, "name", name, "secret", r.secret});
    return r;
}

std::optional<std::string> Board::secretOf(const std::string& playerId) {
    {
        std::lock_guard<std::mutex> lock(secretsMutex_);
        if (auto it = secrets_.find(playerId); it != secrets_.end()) return it->second;
    }
    // No lock is held during the round trip, so a slow Redis does not block cache hits. Two
    // threads may fetch the same secret; emplace then keeps the first copy.
    RedisReply r = redis_.command({"HGET", "lb:player:" + playerId, "secret"});
    // An unknown id is not cached, so a player registered later is found on the next ask.
    if (r.isNil()) return std::nullopt;
    std::lock_guard<std::mutex> lock(secretsMutex_);
    if (secrets_.size() > 200'000) secrets_.clear();  // a bound, not a policy: the next ask refills it
    secrets_.emplace(playerId, r.text);
    return r.text;
}

namespace {
// KEYS: nonce, rate window, report, scores. ARGV: nonce ttl, per-minute limit, packed score, player id.
// GT keeps the best: a longer time always packs higher; an equal time reached later packs lower.
const char* const kReportScript = R"(
if not redis.call('SET', KEYS[1], '1', 'NX', 'EX', ARGV[1]) then return {'replayed'} end
local n = redis.call('INCR', KEYS[2])
if n == 1 then redis.call('EXPIRE', KEYS[2], 120) end
if n > tonumber(ARGV[2]) then return {'rate'} end
local earlier = redis.call('GET', KEYS[3])
if earlier then return {'duplicate', earlier} end
local changed = redis.call('ZADD', KEYS[4], 'GT', 'CH', ARGV[3], ARGV[4])
local outcome = changed .. ' ' .. redis.call('ZSCORE', KEYS[4], ARGV[4]) .. ' ' .. redis.call('ZREVRANK', KEYS[4], ARGV[4])
redis.call('SET', KEYS[3], outcome, 'EX', 604800)
return {'ok', outcome}
)";
}  // namespace

// The script spends the nonce first and counts the report second, so a rate-limited or duplicate
// report has used up both. A client that retries a reportId therefore needs a fresh nonce.
ReportOutcome Board::report(const std::string& playerId, const std::string& reportId, int64_t timeMs,
                            const std::string& nonce, int nonceTtlSeconds, int perMinute) {
    char score[32];
    // "%.0f" writes the packed integer in full; a shorter or exponent format could drop the low
    // digits that hold the tie-breaker.
    std::snprintf(score, sizeof score, "%.0f", packScore(timeMs, now_()));
    // The "4" tells EVAL that the next four arguments are KEYS and the rest ARGV; their order must
    // match the indexes in the script.
    RedisReply r = redis_.command({"EVAL", kReportScript, "4", "lb:nonce:" + playerId + ":" + nonce,
                                   "lb:rate:report:" + playerId + ":" + std::to_string(now_() / 60),
                                   key("report:" + playerId + ":" + reportId), key("scores"),
                                   std::to_string(nonceTtlSeconds), std::to_string(perMinute), score, playerId});
    ReportOutcome out;
    const std::string status = r.elements.empty() ? "" : r.elements[0].text;
    if (status == "replayed") {
        out.status = ReportOutcome::Status::Replayed;
        return out;
    }
    if (status == "rate") {
        out.status = ReportOutcome::Status::RateLimited;
        return out;
    }
    // A duplicate carries the stored text of the first report, so improved, bestMs and rank
    // describe that moment, not the present. "1 67175972853 0" reads as improved, 1000 ms, rank 1.
    // An empty or unexpected reply fails the parse below and throws.
    out.duplicate = status == "duplicate";
    std::istringstream in(r.elements.size() > 1 ? r.elements[1].text : "");
    int changed = 0;
    double packed = 0;
    int64_t rank = 0;
    if (!(in >> changed >> packed >> rank)) throw RedisError("redis: an unreadable report outcome");
    out.improved = changed != 0;
    out.bestMs = unpackTime(packed);
    out.rank = rank + 1;
    return out;
}

// WITHSCORES replies alternate member and score, hence the step of two: with firstRank 4, the pair
// at i = 2 gets rank 5. Names are fetched in one pipeline whose replies match the entries by
// index.
std::vector<Entry> Board::entriesFrom(const RedisReply& withScores, int64_t firstRank) {
    std::vector<Entry> entries;
    std::vector<std::vector<std::string>> names;
    for (size_t i = 0; i + 1 < withScores.elements.size(); i += 2) {
        Entry e;
        e.rank = firstRank + static_cast<int64_t>(i / 2);
        e.id = withScores.elements[i].text;
        e.timeMs = unpackTime(std::stod(withScores.elements[i + 1].text));
        entries.push_back(e);
        names.push_back({"HGET", "lb:player:" + e.id, "name"});
    }
    if (names.empty()) return entries;
    auto replies = redis_.pipeline(names);
    for (size_t i = 0; i < entries.size(); ++i) entries[i].name = replies[i].text;
    return entries;
}

std::vector<Entry> Board::top(int count) {
    // A count of 0 would ask for the range 0 to -1, which Redis reads as the whole set.
    if (count <= 0) return {};
    RedisReply r = redis_.command({"ZREVRANGE", key("scores"), "0", std::to_string(count - 1), "WITHSCORES"});
    return entriesFrom(r, 1);
}

std::optional<Entry> Board::standing(const std::string& playerId) {
    auto replies = redis_.pipeline({{"ZREVRANK", key("scores"), playerId},
                                    {"ZSCORE", key("scores"), playerId},
                                    {"HGET", "lb:player:" + playerId, "name"}});
    // Either reply is nil when the player has no score, even if the player is registered.
    if (replies[0].isNil() || replies[1].isNil()) return std::nullopt;
    Entry e;
    e.rank = replies[0].integer + 1;
    e.id = playerId;
    e.timeMs = unpackTime(std::stod(replies[1].text));
    e.name = replies[2].text;
    return e;
}

std::vector<Entry> Board::around(const std::string& playerId, int span) {
    RedisReply rank = redis_.command({"ZREVRANK", key("scores"), playerId});
    if (rank.isNil()) return {};
    // Redis counts negative indexes from the end, so the start is held at 0. With zero-based rank
    // 1 and span 3 the range is 0 to 4; an end past the last member is cut short by Redis.
    const int64_t first = std::max<int64_t>(0, rank.integer - span);
    RedisReply r = redis_.command(
        {"ZREVRANGE", key("scores"), std::to_string(first), std::to_string(rank.integer + span), "WITHSCORES"});
    return entriesFrom(r, first + 1);
}

int64_t Board::size() { return redis_.command({"ZCARD", key("scores")}).integer; }

// The minute number is part of the key, so a new minute starts a new count, and the 120-second
// expiry outlives the minute it counts. Refused events are counted too, and the event that reaches
// `limit` exactly still passes.
bool Board::allowInMinute(const std::string& what, int limit) {
    const std::string k = "lb:rate:" + what + ":" + std::to_string(now_() / 60);
    auto replies = redis_.pipeline({{"INCR", k}, {"EXPIRE", k, "120"}});
    return replies[0].integer <= limit;
}

bool Board::healthy() {
    try {
        return redis_.command({"PING"}).text == "PONG";
    } catch (const RedisError&) {
        return false;
    }
}

}  // namespace leaderboard
