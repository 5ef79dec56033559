// Audio sources: play state is kept here in real frame time, so headless runs behave like heard ones.
#include "engine/audio/audio.hpp"

#include <cmath>

#include "engine/core/world.hpp"

namespace engine {

namespace {
// Keeps play state by the world's unscaled clock, while the mixer voice only makes the sound, so
// playback starts and ends on time even with no back-end. A successful play() stamps the start
// time and keeps the voice id. From then on update() passes on volume changes and drops the id
// once the clock says the clip has ended. A voice id of 0 means there is no voice to address.
VoiceParams paramsOf(float volume, float pitch, float pan, bool loop) {
    VoiceParams p;
    p.volume = volume;
    p.pitch = pitch;
    p.pan = pan;
    p.loop = loop;
    return p;
}

VoiceId startVoice(World& w, const AudioClipRef& clip, const VoiceParams& p) {
    AudioBackend* b = w.audioBackend();
    if (!b) return 0;
    // Made here, on the game thread, and not inside the device's mixing.
    if (b->wantsSamples()) clip->samples();
    return b->mixer().play(clip, p);
}
}  // namespace

void AudioSource::play() {
    // Comes before the checks, so the old voice ends even when the new play is refused, and a
    // source tracks at most one voice.
    stop();
    if (!clip || !isActiveAndEnabled()) return;
    playing_ = true;
    startedAt_ = world().timeState().unscaledTime;
    voice_ = startVoice(world(), clip, paramsOf(volume, pitch, pan, loop));
    appliedVolume_ = volume;
}

void AudioSource::stop() {
    if (voice_)
        if (AudioBackend* b = world().audioBackend()) b->mixer().stop(voice_);
    voice_ = 0;
    playing_ = false;
}

void AudioSource::playOneShot(const AudioClipRef& c, float volumeScale) {
    if (!c || !isActiveAndEnabled()) return;
    // The voice id is dropped, so stop(), disabling and later volume changes do not reach a
    // one-shot; looping is forced off so that it ends by itself.
    startVoice(world(), c, paramsOf(volume * volumeScale, pitch, pan, false));
}

double AudioSource::elapsed() const { return world().timeState().unscaledTime - startedAt_; }

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip) return false;
    // A 2 s clip at pitch 0.5 counts as playing until 4 real seconds have passed, as 4 * 0.5
    // reaches its length. The 0.01 floor matches the one in Mixer::apply.
    return loop || elapsed() * std::max(pitch, 0.01f) < clip->length();
}

float AudioSource::time() const {
    if (!isPlaying()) return 0;
    const double t = elapsed() * std::max(pitch, 0.01f);
    const double len = clip->length();
    return static_cast<float>(loop && len > 0 ? std::fmod(t, len) : t);
}

void AudioSource::onEnable() {
    // Before start() has run this does nothing and leaves the first play to start(), so the clip
    // is not started twice.
    if (started_ && playOnAwake) play();
}

void AudioSource::start() {
    started_ = true;
    // A play() made before start() is left running instead of being restarted.
    if (playOnAwake && !playing_) play();
}

void AudioSource::update() {
    if (!playing_) return;
    if (!isPlaying()) {
        playing_ = false;
        voice_ = 0;
        return;
    }
    if (volume != appliedVolume_ && voice_)
        if (AudioBackend* b = world().audioBackend()) b->mixer().setVolume(voice_, volume);
    appliedVolume_ = volume;
}

void AudioSource::onDisable() { stop(); }

void AudioSource::reflect(Reflector& r) {
    std::string name = clip ? clip->name() : std::string();
    r.field("clip", name);
    r.field("volume", volume);
    r.field("pitch", pitch);
    r.field("loop", loop);
    bool p = isPlaying();
    r.field("isPlaying", p);
}

}  // namespace engine
