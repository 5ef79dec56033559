// Choosing and starting a dance.
#include "game/ui/ui_about_us_dancing.hpp"

#include <string>

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"

namespace game {

// Turns the dance flags into one trigger name and fires it on the animator each time the component
// is enabled. The animator handle comes from awake, and without one the dance is skipped.
const char* UIAboutUsDancing::danceTrigger(const std::vector<bool>& select) {
    static constexpr const char* kTriggers[] = {"ArmHipHop", "HipHop", "Samba"};
    for (size_t i = 0; i < 3; ++i)
        if (i < select.size() && select[i]) return kTriggers[i];
    return "Twist";
}

void UIAboutUsDancing::awake() { myAnim = gameObject().getComponent<engine::Animator>(); }

void UIAboutUsDancing::onEnable() { PlayDance(); }

void UIAboutUsDancing::PlayDance() {
    if (myAnim) myAnim->setTrigger(danceTrigger(danceSelect));
}

void UIAboutUsDancing::reflect(engine::Reflector& r) {
    r.ref("myAnim", myAnim);
    // std::vector<bool> packs its entries as bits, so the flags are copied into plain ints and the
    // list works on this local copy.
    std::vector<int> flags(danceSelect.begin(), danceSelect.end());
    r.list("danceSelect", flags);
}

}  // namespace game
