// Report signatures: HMAC-SHA256 with the player's secret over the request's method, path, timestamp,
// nonce and body, so a report cannot be forged, altered or replayed by someone without the secret.
#pragma once

#include <string>

namespace leaderboard {

// The text that is signed, one part a line.
std::string signedText(const std::string& method, const std::string& path, const std::string& timestamp,
                       const std::string& nonce, const std::string& body);
// Lower-case hex HMAC-SHA256 of `text` under `secret`.
std::string sign(const std::string& secret, const std::string& text);
// Compares two signatures in constant time.
bool sameSignature(const std::string& a, const std::string& b);

}  // namespace leaderboard
