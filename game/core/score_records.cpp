// Writing the score records in the order the comparison depends on.
#include "game/core/score_records.hpp"

#include "engine/app/prefs.hpp"
#include "game/core/float_to_time.hpp"
#include "game/core/pref_keys.hpp"

namespace game {

bool recordScore(engine::PrefStore& prefs, float seconds) {
    const std::string formatted = floatToTime(seconds, kScoreFormat);
    prefs.setString(prefkeys::LASTSCORE, formatted);
    prefs.setFloat(prefkeys::LASTSCOREFl, seconds);
    // The comparison reads back the float just stored, as the best was stored the same way.
    const bool best = prefs.getString(prefkeys::HIGHSCORE).empty() ||
                      prefs.getFloat(prefkeys::LASTSCOREFl) >= prefs.getFloat(prefkeys::HIGHSCOREFL);
    if (!best) return false;
    prefs.setString(prefkeys::HIGHSCORE, formatted);
    prefs.setFloat(prefkeys::HIGHSCOREFL, seconds);
    return true;
}

}  // namespace game
