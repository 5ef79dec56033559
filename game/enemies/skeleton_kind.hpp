// Which kind a spawned skeleton is, kept on its agent's object for tools, statistics and tests.
#pragma once

#include "engine/core/component.hpp"
#include "game/enemies/skeleton_names.hpp"

namespace game {

class SkeletonKind : public engine::Component {
    BS_COMPONENT(SkeletonKind)
public:
    SkeletonNames kind = SkeletonNames::StandartSkeleton;

    void reflect(engine::Reflector& r) override { r.enumField("kind", kind, skeletonNameText(kind)); }
};

}  // namespace game
