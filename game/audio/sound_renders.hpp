// The renderers of the game's sounds: each fills a buffer already sized to the sound's length.
#pragma once

#include <vector>

namespace game::sounds {

// These functions share one signature so that the sound table can hold them as plain pointers. The
// level a renderer writes matters only relative to the rest of its own buffer, because the clip is
// scaled to its table peak afterwards. The two musics add notes into the buffer, so it must start
// as zeros.
void menuMusic(std::vector<float>& s);
void battleMusic(std::vector<float>& s);
void cameraWhoosh(std::vector<float>& s);
void kingFanfare(std::vector<float>& s);
void ambientWind(std::vector<float>& s);
void ambientCrows(std::vector<float>& s);
void ambientDrums(std::vector<float>& s);
void runLostDirge(std::vector<float>& s);
void runLostBell(std::vector<float>& s);
void storm(std::vector<float>& s);
void meteor(std::vector<float>& s);
void slowTime(std::vector<float>& s);
void click(std::vector<float>& s);
void shotStandart(std::vector<float>& s);
void shotNukeArea(std::vector<float>& s);
void shotSeperate(std::vector<float>& s);
void shotDoubleShot(std::vector<float>& s);
void hitBone(std::vector<float>& s);
void hitShield(std::vector<float>& s);
void hitGround(std::vector<float>& s);
void shieldBreak(std::vector<float>& s);
void skeletonDeath(std::vector<float>& s);
void areaBlast(std::vector<float>& s);

}  // namespace game::sounds
