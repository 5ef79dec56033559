// Battle music beside the menu music: a second looping source that fades in while a battle runs and
// out in the menu, while the menu music does the opposite. It follows the music setting by mirroring
// the music source's enabled state, so the audio manager's switch governs both.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class AudioSource;
}

namespace game {

class MusicCrossfade : public engine::Component {
    BS_COMPONENT(MusicCrossfade)
public:
    engine::Handle<engine::AudioSource> battleMusic;  // loops the battle's clip
    float menuVolume = 1;    // 0..1, the menu music's volume in the menu
    float battleVolume = 1;  // 0..1, the battle music's volume in a battle
    float fadeSeconds = 2;   // real seconds for a whole fade

    void update() override;
    void reflect(engine::Reflector& r) override;

private:
    float battleShare_ = 0;  // 0 menu .. 1 battle
};

}  // namespace game
