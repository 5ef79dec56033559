// A battle-like view for the render benchmark: the battlefield from the player's post, with skeletons
// of all nine kinds on the roads, either as the game builds them or baked into one instanced mesh.
#pragma once

#include <cstddef>

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace bench {

inline constexpr int kSquad = 10;  // skeletons in one squad: the nine kinds and one more plain one

struct ViewCounts {
    int skeletons = 0;
    size_t meshRenderers = 0;  // mesh renderers and posed parts: the pieces drawn
};

// The field, the post, the light and the camera at the battle place (landscape).
engine::GameObject& buildField(engine::World& w);
// `count` skeletons (rounded up to whole squads) as separate animated objects with a part per bone.
ViewCounts addSkeletonCrowd(engine::World& w, int count);
// The same squads, each baked at its rest pose into one mesh that every squad shares, so the
// whole crowd is one instanced draw.
ViewCounts addBakedCrowd(engine::World& w, int count);

}  // namespace bench
