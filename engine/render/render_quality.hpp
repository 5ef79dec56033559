// What each graphics quality level draws: shadows, particle counts, antialiasing, cloth motion.
#pragma once

namespace engine::render {

struct QualityProfile {
    int shadowMapSize = 0;        // pixels per side; 0 draws no shadows
    int shadowFilterTaps = 1;     // 1 hard edge, 9 a soft 3x3 filter
    float shadowDistance = 0;     // metres in front of the camera that receive shadows
    float particleFactor = 1;     // multiplies every emitter's particle counts
    int msaaSamples = 0;          // multisampling of the scene; 0 or 1 draws without
    bool dynamicCloth = false;    // cloaks that swing with motion
};

// Levels run 0..5; the game uses 1 (low), 2 (medium) and 5 (high). Levels in between take the
// profile of the level below, so the three the game uses stand for their ranges.
QualityProfile qualityProfile(int level);

// The profile of the running world's quality level.
QualityProfile currentQuality();
bool qualityAllowsDynamicCloth();

}  // namespace engine::render
