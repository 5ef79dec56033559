// The debug log: one line per message, echoed to stderr and kept in a ring the automation reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

// Lines kept for readers; older lines are dropped first.
inline constexpr std::size_t kRingCapacity = 2000;

// Each appends "[info] text" (or [warn], [error]). A message with newlines becomes one line per
// part, each with the level tag, so a reader never sees an untagged line. No timestamps: two runs
// of the same input must produce the same log. Safe to call from any thread.
void info(std::string_view text);
void warn(std::string_view text);
void error(std::string_view text);
// A warning the caller shows the user itself: kept for readers of the log, not echoed to stderr, so
// it is printed once.
void warnShownByCaller(std::string_view text);

// Whether lines are also written to stderr (on by default; tests switch it off).
void setEcho(bool echo);

// Returns the lines appended since `cursor` and moves `cursor` past them. A cursor starts at 0
// (the first line ever logged). If the reader fell more than kRingCapacity lines behind, the lost
// lines are skipped and their count is added to *dropped (when given).
std::vector<std::string> linesSince(uint64_t& cursor, uint64_t* dropped = nullptr);

// The cursor just past the newest line: start reading here to see only lines logged from now on.
uint64_t endCursor();

}  // namespace engine::log
