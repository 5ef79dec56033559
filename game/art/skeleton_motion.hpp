// How skeletons move: walk, attack, hit and ready clips over the bone tree, and the component that
// plays them from the AI agent's state (and stops them at death, when the bones fall apart).
#pragma once

#include <cstdint>
#include <string>

#include "engine/animation/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "game/core/prefetch_order.hpp"
#include "game/enemies/skeleton_names.hpp"

namespace ai {
class AIAgent;
}

namespace game::art {

// How a kind fights, which decides its attack clip.
enum class FightStyle { Swing, Thrust, Shoot, Cast };
FightStyle fightStyle(SkeletonNames kind);

// States "Walk" (loop), "Ready" (loop), "Attack" and "Hit" (each back to "Ready"); shared per style.
engine::AnimatorControllerRef skeletonController(FightStyle style);

// Metres per second the walk clip's stride is made for; the walk plays faster for faster walkers.
inline constexpr float kWalkClipSpeed = 1.6f;

class SkeletonMotion : public engine::Component {
    BS_COMPONENT(SkeletonMotion)
public:
    float walkPhase = 0;  // seconds into the walk cycle at the start

    ~SkeletonMotion() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void reflect(engine::Reflector& r) override;

private:
    uint32_t listed_ = PrefetchOrder::kUnlisted;  // index in the order the motions run
    engine::Handle<ai::AIAgent> agent_;
    engine::Handle<engine::Animator> animator_;
    int state_ = -1;
    int attacks_ = 0;
    std::string playing_;
};

// The animator (walking from a phase of its own, so a crowd does not march in step) and the motion.
void addSkeletonMotion(engine::GameObject& root, SkeletonNames kind);

}  // namespace game::art
