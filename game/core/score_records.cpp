// Writing the score records of a finish as one transaction.
#include "game/core/score_records.hpp"

#include "engine/app/prefs.hpp"
#include "game/core/float_to_time.hpp"
#include "game/core/pref_keys.hpp"

namespace game {

bool recordScore(engine::PrefStore& prefs, float seconds) {
    const std::string formatted = floatToTime(seconds, kScoreFormat);
    bool best = false;
    // All four keys change together or not at all: a kill between them would leave a best time
    // whose text and number disagree. The best is compared under the store's write lock with the
    // time this game recorded (the same float the last score holds), so a game finishing at the
    // same moment on the same store cannot slip its value in between.
    const bool saved = prefs.transaction([&](engine::PrefStore::Batch& b) {
        b.setString(prefkeys::LASTSCORE, formatted);
        b.setFloat(prefkeys::LASTSCOREFl, seconds);
        best = b.getString(prefkeys::HIGHSCORE).empty() || seconds >= b.getFloat(prefkeys::HIGHSCOREFL);
        if (best) {
            b.setString(prefkeys::HIGHSCORE, formatted);
            b.setFloat(prefkeys::HIGHSCOREFL, seconds);
        }
        return true;
    });
    return saved && best;
}

}  // namespace game
