// The stored last and best survival times.
#pragma once

namespace engine {
class PrefStore;
}

namespace game {

// Stores `seconds`, in one transaction, as the last score ("LASTSCORE" formatted, "LASTSCOREFl" in seconds) and, when no
// best exists yet ("HIGHSCORE" empty) or the stored last time is at least the stored best, as the best
// ("HIGHSCORE", "HIGHSCOREFL"). Returns true when the best was rewritten, which the caller reports to
// the leaderboard; a time equal to the best counts as a new best.
bool recordScore(engine::PrefStore& prefs, float seconds);

}  // namespace game
