// Ends an area-damage volume after its short life so that every skeleton it touched sees it leave.
#pragma once

#include "engine/core/component.hpp"

namespace game {

// A volume that is simply destroyed ends its overlaps without exit events, and a skeleton's
// area latch only reopens on an exit. So the volume first moves far out of the battlefield
// (the next physics step reports the exits) and is destroyed a moment later.
class AreaVolumeLifetime : public engine::Component {
    BS_COMPONENT(AreaVolumeLifetime)
public:
    float lifetime = 0.3f;    // seconds of game time in place
    float exitGrace = 0.1f;   // seconds out of the way before the object goes

    void start() override;
    void reflect(engine::Reflector& r) override { r.field("lifetime", lifetime); }

private:
    engine::Routine run();
};

}  // namespace game
