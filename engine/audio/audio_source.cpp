// Audio sources: play state is kept here in game time so headless runs behave like real ones.
#include "engine/audio/audio.hpp"

#include "engine/core/world.hpp"

namespace engine {

void AudioSource::play() {
    stop();
    if (!clip) return;
    playing_ = true;
    startedAt_ = world().timeState().time;
    if (AudioBackend* b = world().audioBackend()) voice_ = b->play(clip, volume, loop);
    appliedVolume_ = volume;
}

void AudioSource::stop() {
    if (voice_)
        if (AudioBackend* b = world().audioBackend()) b->stop(voice_);
    voice_ = 0;
    playing_ = false;
}

void AudioSource::playOneShot(const AudioClipRef& c, float volumeScale) {
    if (!c || !isActiveAndEnabled()) return;
    if (AudioBackend* b = world().audioBackend()) b->play(c, volume * volumeScale, false);
}

bool AudioSource::isPlaying() const { return playing_; }

float AudioSource::time() const {
    if (!playing_ || !clip) return 0;
    float t = static_cast<float>(world().timeState().time - startedAt_);
    float len = clip->length();
    return loop && len > 0 ? std::fmod(t, len) : t;
}

void AudioSource::start() {
    if (playOnAwake && !playing_) play();
}

void AudioSource::update() {
    if (!playing_) return;
    if (!loop && clip && world().timeState().time - startedAt_ >= clip->length()) {
        playing_ = false;
        voice_ = 0;
        return;
    }
    if (volume != appliedVolume_ && voice_)
        if (AudioBackend* b = world().audioBackend()) b->setVolume(voice_, volume);
    appliedVolume_ = volume;
}

void AudioSource::onDisable() { stop(); }

void AudioSource::reflect(Reflector& r) {
    std::string name = clip ? clip->name : std::string();
    r.field("clip", name);
    r.field("volume", volume);
    r.field("loop", loop);
    bool p = playing_;
    r.field("isPlaying", p);
}

}  // namespace engine
