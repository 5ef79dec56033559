// Puts the audio manager into the battle scene and connects it to the battle's hooks and buttons.
#pragma once

namespace engine {
class World;
}

namespace game {

struct BattleSceneRefs;

// Adds the audio manager (with its music sources, clips and effect template) to the battle scene.
void addAudioToBattleScene(BattleSceneRefs& refs);
// Points the battle's audio hooks at AudioManager.Instance.
void fillAudioHooks();
// Both of the above, and a click for every button of `world`.
void registerAudio(engine::World& world);

}  // namespace game
