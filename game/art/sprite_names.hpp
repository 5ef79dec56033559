// Names of the sprites the game paints into the atlas at start-up; scene code puts these on images.
#pragma once

namespace game::art::sprite {

// Bullet kinds (the names the bullet table uses).
inline constexpr const char* kBulletNone = "bullet_none";
inline constexpr const char* kBulletStandard = "bullet_standart";
inline constexpr const char* kBulletNuke = "bullet_nuke";
inline constexpr const char* kBulletSpread = "bullet_spread";
inline constexpr const char* kBulletDouble = "bullet_double";
// Skills.
inline constexpr const char* kSkillNone = "skill_none";
inline constexpr const char* kSkillSlowTime = "skill_slowtime";
inline constexpr const char* kSkillStorm = "skill_storm";
inline constexpr const char* kSkillMeteor = "skill_meteor";
// The next-skill image's radial fill: a soft disc the fill cuts into a growing wedge.
inline constexpr const char* kSkillCharge = "skill_charge";
// A soft frame, clear in the middle: the slow time closes it in on the view.
inline constexpr const char* kVignette = "vignette";
// A red glow along one screen edge, strongest at the edge, where a blow on the player came from.
inline constexpr const char* kEdgeGlowLeft = "edge_glow_left";
inline constexpr const char* kEdgeGlowRight = "edge_glow_right";
inline constexpr const char* kEdgeGlowBottom = "edge_glow_bottom";
// Health pots.
inline constexpr const char* kPot = "pot";
inline constexpr const char* kPotEmpty = "pot_empty";
// Buttons and panels; the sliced ones keep their borders at any size.
inline constexpr const char* kButton = "button";              // sliced, red with a gold rim
inline constexpr const char* kButtonDark = "button_dark";     // sliced, for secondary buttons
inline constexpr const char* kButtonRound = "button_round";   // the round action buttons of the battle
inline constexpr const char* kPanel = "panel";                // sliced, dark with a gold rim
inline constexpr const char* kOptionSelected = "OptionSelected";
inline constexpr const char* kOptionUnselected = "OptionUnselected";
inline constexpr const char* kBarBack = "bar_back";           // sliced
inline constexpr const char* kBarFill = "bar_fill";           // sliced
// Icons.
inline constexpr const char* kIconSettings = "icon_settings";
inline constexpr const char* kIconPause = "icon_pause";
inline constexpr const char* kIconScore = "icon_score";
inline constexpr const char* kIconAbout = "icon_about";
inline constexpr const char* kIconStore = "icon_store";
inline constexpr const char* kIconClose = "icon_close";
inline constexpr const char* kIconMusic = "icon_music";
inline constexpr const char* kIconSound = "icon_sound";
inline constexpr const char* kIconPlay = "icon_play";
inline constexpr const char* kIconVideo = "icon_video";
inline constexpr const char* kIconHeart = "icon_heart";  // the player's health
inline constexpr const char* kIconCheck = "icon_check";      // confirm (the settings' save)
inline constexpr const char* kIconRestart = "icon_restart";  // start the battle again
inline constexpr const char* kIconGlobe = "icon_globe";      // the language choice
inline constexpr const char* kSkull = "skull";
// The on-screen joystick.
inline constexpr const char* kJoystickBase = "joystick_base";
inline constexpr const char* kJoystickKnob = "joystick_knob";
// Enemy markers: over an enemy on screen, and at the screen's edge pointing to one off screen
// (eight directions: "hud_arrow_0" points right, each next one 45 degrees further counter-clockwise).
inline constexpr const char* kHudMarker = "hud_marker";
inline constexpr const char* kHudArrowPrefix = "hud_arrow_";
inline constexpr const char* kHitMarker = "hit_marker";    // four ticks around the spot a shot hit
inline constexpr const char* kAimReticle = "aim_reticle";  // where the gun points in tap mode

}  // namespace game::art::sprite
