// The quality profiles.
#include "engine/render/render_quality.hpp"

#include "engine/app/services.hpp"
#include "engine/core/world.hpp"

namespace engine::render {

// Turns a quality level into draw settings by testing thresholds from the top, so an unlisted
// level such as 7 draws as high and a negative one as low.
QualityProfile qualityProfile(int level) {
    QualityProfile p;
    if (level >= 5) {
        p.shadowMapSize = 2048;
        p.shadowFilterTaps = 9;
        p.shadowDistance = 90;
        p.particleFactor = 1;
        p.msaaSamples = 4;
        p.dynamicCloth = true;
    } else if (level >= 2) {
        p.shadowMapSize = 1024;
        p.shadowFilterTaps = 1;
        p.shadowDistance = 60;
        p.particleFactor = 0.6f;
        p.msaaSamples = 0;
    } else {
        // The struct's defaults stand for the rest, so shadowMapSize stays 0.
        p.particleFactor = 0.35f;
    }
    return p;
}

QualityProfile currentQuality() {
    World* w = World::currentOrNull();
    // Without a running world the high profile applies.
    return qualityProfile(w ? w->services().qualityLevel() : 5);
}

bool qualityAllowsDynamicCloth() { return currentQuality().dynamicCloth; }

}  // namespace engine::render
