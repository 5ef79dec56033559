// The king of the menu and of every battle's entrance: his walk, his swords, cloaks and entrance events.
#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/math/vec.hpp"
#include "engine/time/routine.hpp"

namespace engine {
class GameObject;
}

namespace game {

class KingController : public engine::Component {
    BS_COMPONENT(KingController)
public:
    float walkSpeed = 0.15f;     // fraction of the remaining way per second
    float WalkDistance = -20;    // metres along world Z (negative: toward -Z)
    engine::Handle<engine::GameObject> Sword1;  // shown by DeactiveSword
    engine::Handle<engine::GameObject> Sword2;  // hidden by DeactiveSword
    std::vector<engine::Handle<engine::GameObject>> cloakDinamic;
    std::vector<engine::Handle<engine::GameObject>> cloakStatic;

    // Entrance animation events.
    void KingRotate();
    void DeactiveSword();
    void CameraMoveStart();
    void SpawnStart();
    // Removes this king after `_waitTime` seconds of game time; runs on whoever starts it, and logs
    // "DestroyKingErr" when the king is already gone by then.
    engine::Routine DestroyKing(float _waitTime);
    void KingPosition();
    void CloakControlQuaility();

    bool walking() const { return kingActive; }
    engine::Vec3 walkTarget() const { return targetPos; }

    void awake() override;
    void start() override;
    void update() override;
    void reflect(engine::Reflector& r) override;

private:
    bool kingActive = false;
    engine::Vec3 targetPos;
    engine::Vec3 targetRot{0, 180, 0};
};

// The graphics quality that shows dynamic cloaks.
inline constexpr int kQualityHigh = 5;

}  // namespace game
