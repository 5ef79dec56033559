// A dancing figure of the about page: fires one of its animator's four dance triggers.
#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class Animator;
}

namespace game {

class UIAboutUsDancing : public engine::Component {
    BS_COMPONENT(UIAboutUsDancing)
public:
    // Which dance: the first true of "ArmHipHop", "HipHop", "Samba"; "Twist" when none is (a missing
    // entry counts as false).
    std::vector<bool> danceSelect{false, false, false};

    void PlayDance();
    // The trigger PlayDance fires for these flags.
    static const char* danceTrigger(const std::vector<bool>& select);

    void awake() override;
    // The figures show while the about page is open; each showing starts the dance again.
    void onEnable() override;
    void reflect(engine::Reflector& r) override;

private:
    engine::Handle<engine::Animator> myAnim;
};

}  // namespace game
