// hiredis behind argument vectors.
#include "services/leaderboard/redis_client.hpp"

#include <hiredis/hiredis.h>

#include <charconv>

namespace leaderboard {

namespace {
// Copies a hiredis reply into plain values, so the original can be freed right after. Arrays
// recurse, and an error inside one throws away the whole reply. A null pointer, a nil and types
// not listed here come out as Nil.
RedisReply flatten(const redisReply* r) {
    RedisReply out;
    if (!r) return out;
    switch (r->type) {
        case REDIS_REPLY_INTEGER:
            out.kind = RedisReply::Kind::Integer;
            out.integer = r->integer;
            break;
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
            out.kind = RedisReply::Kind::String;
            // Copied by length, so text with zero bytes inside stays whole.
            out.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ARRAY:
            out.kind = RedisReply::Kind::Array;
            for (size_t i = 0; i < r->elements; ++i) out.elements.push_back(flatten(r->element[i]));
            break;
        case REDIS_REPLY_ERROR:
            throw RedisError(std::string("redis: ") + std::string(r->str, r->len));
        default:
            break;
    }
    return out;
}

// unique_ptr<void> has no default way to delete, so this passes the reply to hiredis.
struct ReplyFreer {
    void operator()(void* r) const { freeReplyObject(r); }
};
}  // namespace

RedisConnection::RedisConnection(const std::string& host, int port, int timeoutMs)
    : address_(host + ":" + std::to_string(port)) {
    // Splits milliseconds into seconds and microseconds: 2500 becomes 2 s and 500000 us.
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ctx_ = redisConnectWithTimeout(host.c_str(), port, tv);
    // hiredis returns null when it cannot allocate, otherwise a context whose err is set. The
    // message lives inside the context, so it is copied before the free. The destructor does not
    // run when a constructor throws, so the context must be released here.
    if (!ctx_ || ctx_->err) {
        const std::string why = ctx_ ? ctx_->errstr : "out of memory";
        if (ctx_) redisFree(ctx_);
        ctx_ = nullptr;
        throw RedisError("redis at " + address_ + ": " + why);
    }
    // The timeout above covers connecting; this one covers later reads and writes.
    redisSetTimeout(ctx_, tv);
}

RedisConnection::~RedisConnection() {
    if (ctx_) redisFree(ctx_);
}

RedisReply RedisConnection::command(const std::vector<std::string>& argv) { return pipeline({argv}).front(); }

// Commands are first queued in the context's output buffer, then the replies are read in the same
// order, so reply i belongs to command i.
std::vector<RedisReply> RedisConnection::pipeline(const std::vector<std::vector<std::string>>& commands) {
    for (const auto& argv : commands) {
        std::vector<const char*> args;
        std::vector<size_t> lens;
        for (const auto& a : argv) {
            args.push_back(a.data());
            lens.push_back(a.size());
        }
        if (redisAppendCommandArgv(ctx_, static_cast<int>(args.size()), args.data(), lens.data()) != REDIS_OK) {
            // Earlier commands may already be queued, so a reused connection would pair their
            // replies with the wrong requests.
            broken_ = true;
            throw RedisError("redis at " + address_ + ": " + ctx_->errstr);
        }
    }
    std::vector<RedisReply> replies;
    replies.reserve(commands.size());
    std::string firstError;
    for (size_t i = 0; i < commands.size(); ++i) {
        void* raw = nullptr;
        // The first call also sends the queued commands.
        if (redisGetReply(ctx_, &raw) != REDIS_OK) {
            broken_ = true;
            throw RedisError("redis at " + address_ + ": " + (ctx_->errstr[0] ? ctx_->errstr : "connection lost"));
        }
        std::unique_ptr<void, ReplyFreer> reply(raw);
        try {
            replies.push_back(flatten(static_cast<redisReply*>(raw)));
        } catch (const RedisError& e) {
            // A command error does not stop the loop: the remaining replies must be read, or the
            // next user of this connection would receive them. Just the first message is kept.
            if (firstError.empty()) firstError = e.what();
            replies.emplace_back();
        }
    }
    // Thrown after the connection is drained. Other commands of the batch may have taken effect
    // even though the caller gets no replies.
    if (!firstError.empty()) throw RedisError(firstError);
    return replies;
}

RedisPool::RedisPool(std::string host, int port, size_t size) : host_(std::move(host)), port_(port), size_(size) {}

// Hands out the connection returned last, or opens a new one when none is idle. The lock is
// released before connecting, so a slow connect does not hold up other threads. `size_` limits the
// idle connections kept, not how many are open at once.
std::unique_ptr<RedisConnection> RedisPool::take() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
    }
    return std::make_unique<RedisConnection>(host_, port_);
}

void RedisPool::give(std::unique_ptr<RedisConnection> c) {
    // Dropping the pointer closes the connection; the same happens below when enough are idle.
    if (!c || c->broken()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (idle_.size() < size_) idle_.push_back(std::move(c));
}

RedisReply RedisPool::command(const std::vector<std::string>& argv) { return pipeline({argv}).front(); }

std::vector<RedisReply> RedisPool::pipeline(const std::vector<std::vector<std::string>>& commands) {
    // Taken outside the try: if connecting throws, there is nothing to give back. A failed batch
    // is not retried here, so the caller sees the error.
    auto c = take();
    try {
        auto r = c->pipeline(commands);
        give(std::move(c));
        return r;
    } catch (...) {
        give(std::move(c));  // kept unless broken: a command error leaves the connection usable
        throw;
    }
}

std::optional<std::pair<std::string, int>> parseHostPort(const std::string& text) {
    // The last colon splits the text, so "::1:6379" gives host "::1". An empty host is refused.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    int port = 0;
    const char* b = text.data() + colon + 1;
    const char* e = text.data() + text.size();
    // from_chars skips no spaces and reports an empty or overflowing number through `ec`; `p != e`
    // refuses trailing text such as "80x".
    auto [p, ec] = std::from_chars(b, e, port);
    if (ec != std::errc() || p != e || port <= 0 || port > 65535) return std::nullopt;
    return std::make_pair(text.substr(0, colon), port);
}

}  // namespace leaderboard
