// Ring buffer and stderr echo behind the debug log.
#include "engine/app/log.hpp"

#include <array>
#include <cstdio>
#include <mutex>
#include <utility>

namespace engine::log {
namespace {

struct Ring {
    std::mutex mutex;
    std::array<std::string, kRingCapacity> lines;
    uint64_t total = 0;  // lines ever appended; line n lives in lines[n % kRingCapacity]
    bool echo = true;
};

// Never destroyed: a background thread may still log while the process runs its exit handlers.
Ring& ring() {
    static Ring* r = new Ring;
    return *r;
}

void appendLine(Ring& r, std::string_view tag, std::string_view part) {
    std::string line;
    line.reserve(tag.size() + 1 + part.size());
    line.append(tag).append(" ").append(part);
    if (r.echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    r.lines[r.total % kRingCapacity] = std::move(line);
    ++r.total;
}

void write(std::string_view tag, std::string_view text, bool echo = true) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    Ring& r = ring();
    std::lock_guard lock(r.mutex);
    const bool wasEchoing = r.echo;
    r.echo = r.echo && echo;
    for (;;) {
        std::size_t newline = text.find('\n');
        appendLine(r, tag, text.substr(0, newline));
        if (newline == std::string_view::npos) break;
        text.remove_prefix(newline + 1);
    }
    r.echo = wasEchoing;
}

}  // namespace

void info(std::string_view text) { write("[info]", text); }
void warn(std::string_view text) { write("[warn]", text); }
void error(std::string_view text) { write("[error]", text); }
void warnShownByCaller(std::string_view text) { write("[warn]", text, false); }

void setEcho(bool echo) {
    Ring& r = ring();
    std::lock_guard lock(r.mutex);
    r.echo = echo;
}

std::vector<std::string> linesSince(uint64_t& cursor, uint64_t* dropped) {
    Ring& r = ring();
    std::lock_guard lock(r.mutex);
    uint64_t oldest = r.total > kRingCapacity ? r.total - kRingCapacity : 0;
    if (cursor > r.total) cursor = r.total;  // a cursor from the future has nothing to read
    if (cursor < oldest) {
        if (dropped) *dropped += oldest - cursor;
        cursor = oldest;
    }
    std::vector<std::string> out;
    out.reserve(r.total - cursor);
    for (; cursor < r.total; ++cursor) out.push_back(r.lines[cursor % kRingCapacity]);
    return out;
}

uint64_t endCursor() {
    Ring& r = ring();
    std::lock_guard lock(r.mutex);
    return r.total;
}

}  // namespace engine::log
