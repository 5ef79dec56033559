// A small Redis client over hiredis: commands only as argument vectors, never as formatted strings, so
// no value a player sends can change a command.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct redisContext;

namespace leaderboard {

// The connection failed or Redis answered with an error.
struct RedisError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One Redis reply, flattened: nil, integer, string (bulk or status) or array.
struct RedisReply {
    enum class Kind { Nil, Integer, String, Array };
    Kind kind = Kind::Nil;
    long long integer = 0;
    std::string text;
    std::vector<RedisReply> elements;
    bool isNil() const { return kind == Kind::Nil; }
};

class RedisConnection {
public:
    // Connects to host:port within `timeoutMs`; throws RedisError naming the address.
    RedisConnection(const std::string& host, int port, int timeoutMs = 2000);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    RedisReply command(const std::vector<std::string>& argv);
    // Sends every command, then reads every reply (one round trip for the lot).
    std::vector<RedisReply> pipeline(const std::vector<std::vector<std::string>>& commands);
    bool broken() const { return broken_; }

private:
    redisContext* ctx_ = nullptr;
    std::string address_;
    bool broken_ = false;
};

// A few connections shared by the request threads; a broken one is replaced on the next use.
class RedisPool {
public:
    RedisPool(std::string host, int port, size_t size);
    RedisReply command(const std::vector<std::string>& argv);
    std::vector<RedisReply> pipeline(const std::vector<std::vector<std::string>>& commands);

private:
    struct Lease;
    std::unique_ptr<RedisConnection> take();
    void give(std::unique_ptr<RedisConnection> c);
    std::string host_;
    int port_;
    size_t size_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<RedisConnection>> idle_;
};

// "host:port" -> parts; nullopt when malformed.
std::optional<std::pair<std::string, int>> parseHostPort(const std::string& text);

}  // namespace leaderboard
