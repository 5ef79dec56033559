// The "feel" extension of the battle scene.
#include "game/scenes/feel_extension.hpp"

#include "engine/core/game_object.hpp"
#include "game/art/battle_hud.hpp"
#include "game/art/edge_vignette.hpp"
#include "game/art/hit_feedback.hpp"
#include "game/art/new_best_moment.hpp"
#include "game/art/shot_feedback.hpp"
#include "game/scenes/battle_scene.hpp"

namespace game {

// Registers one callback that puts the hit feedback, shot feedback and counters on the battle
// canvas, the new-best component on the panels object and the vignette on the root canvas, so all
// these references must be set beforehand.
void registerFeel() {
    addBattleSceneExtension("feel", [](BattleSceneRefs& refs) {
        art::buildHitFeedbackLayer(*refs.battleCanvas);
        art::addShotFeedback(*refs.gun, *refs.battleCanvas);
        art::buildBattleHud(*refs.battleCanvas);
        refs.panels->addComponent<art::NewBestMoment>();
        art::buildEdgeVignette(*refs.rootCanvas);
    });
}

}  // namespace game
