// An effect copy's removal after its sound.
#include "game/audio/remove_when_silent.hpp"

#include "engine/audio/audio.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace game {

void RemoveWhenSilent::update() {
    // The first per-frame step comes after the frame that played the clip, so a silent source here
    // has either ended or was never given anything to play.
    engine::AudioSource* source = gameObject().getComponent<engine::AudioSource>();
    if (!source || !source->isPlaying()) world().destroy(&gameObject());
}

}  // namespace game
