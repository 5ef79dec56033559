// The spawner's scene records: the template catalogue and the wave table.
#pragma once

#include <string>
#include <vector>

#include "engine/core/template.hpp"
#include "game/enemies/skeleton_names.hpp"

namespace game {

// One catalogue entry: a kind and, per spawn point (entry j serves point j), its templates.
struct SkeletonType {
    // The interchangeable templates of the kind for one spawn point; each spawn picks one at random.
    struct SkeletonWaysPrefab {
        std::vector<engine::TemplateRef> Skeleton;
    };

    SkeletonNames skeletonName = SkeletonNames::StandartSkeleton;
    std::vector<SkeletonWaysPrefab> skeletonWays;
};

// One wave: its name (for the log), its pace and its groups, placed in order.
struct WaveSettings {
    // One group: how many skeletons of one kind.
    struct SkeletonProperties {
        SkeletonNames skeletonName = SkeletonNames::StandartSkeleton;
        int skeletonCount = 0;
    };

    std::string WaveName;
    float rate = 1;  // rows per second: the pause after each full row is 1 / rate seconds
    std::vector<SkeletonProperties> skeletonProperties;
};

}  // namespace game
