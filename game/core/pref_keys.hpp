// The preference keys: everything the game keeps from one start to the next.
#pragma once

namespace game::prefkeys {

inline constexpr const char* FIRSTTIME = "FIRSTTIME";                    // string "1" once started
inline constexpr const char* SettingController = "SettingController";    // int 0 swipe, 1 joystick, 3 unset
inline constexpr const char* SettingQuality = "SettingQuality";          // int quality level 1, 2, 5
inline constexpr const char* MusicSetting = "MusicSetting";              // string "1" on, "0" off
inline constexpr const char* SoundSetting = "SoundSetting";              // string "1" on, "0" off
inline constexpr const char* language = "language";                      // string language code
inline constexpr const char* TempMusic = "SettingTEMPORARYMusic";
inline constexpr const char* TempSound = "SettingTEMPORARYSound";
inline constexpr const char* TempLanguage = "SettingTEMPORARYLanguage";
inline constexpr const char* TempQuality = "SettingTEMPORARYQuality";
inline constexpr const char* TempController = "SettingTEMPORARYController";
inline constexpr const char* TempButtonSize = "SettingTEMPORARYButtonSize";
inline constexpr const char* LASTSCORE = "LASTSCORE";                    // string "0:00.000"
inline constexpr const char* LASTSCOREFl = "LASTSCOREFl";                // float seconds
inline constexpr const char* HIGHSCORE = "HIGHSCORE";                    // string "0:00.000"
inline constexpr const char* HIGHSCOREFL = "HIGHSCOREFL";                // float seconds
inline constexpr const char* HealtPotCount = "HealtPotCount";            // string decimal digits

}  // namespace game::prefkeys
