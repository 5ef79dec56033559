// Video players keep time in real seconds so the intro runs at its length whatever the time scale.
#include "engine/video/video.hpp"

#include "engine/core/world.hpp"

namespace engine {

void VideoPlayer::play() {
    if (!clip) return;
    playing_ = true;
    // Cleared before begin, because the back-end may call setLength from inside it; a later reset
    // would discard that length.
    measuredLength_ = -1;
    startedAt_ = world().timeState().unscaledTime;
    if (VideoBackend* b = world().videoBackend()) b->begin(*this);
}

void VideoPlayer::stop() {
    if (!playing_) return;
    playing_ = false;
    if (VideoBackend* b = world().videoBackend()) b->end(*this);
}

double VideoPlayer::time() const { return playing_ ? world().timeState().unscaledTime - startedAt_ : 0; }

double VideoPlayer::length() const {
    // Zero counts as measured, so a back-end that sets 0 ends the clip at the next update even if
    // the clip states 5 seconds.
    if (measuredLength_ >= 0) return measuredLength_;
    return clip ? clip->length : 0;
}

void VideoPlayer::onDestroy() { stop(); }

void VideoPlayer::start() {
    if (playOnAwake) play();
}

void VideoPlayer::update() {
    if (!playing_ || !clip) return;
    if (VideoBackend* b = world().videoBackend()) b->advance(*this);
    const double len = length();
    if (time() + 1e-9 < len) return;
    if (isLooping && len > 0) {
        // Moving the start by one length keeps the overshoot: with a length of 5, a time of 5.02
        // becomes 0.02, so loops do not drift.
        startedAt_ += len;
        loopPointReached.invoke(*this);
        return;
    }
    // Stopped before the event, so a listener that calls play() again is not cut off by this stop.
    stop();
    loopPointReached.invoke(*this);
}

void VideoPlayer::reflect(Reflector& r) {
    // Indexed by the enum's value, so the names must stay in RenderMode's order.
    static constexpr const char* kModes[] = {"CameraNearPlane", "CameraFarPlane", "RenderTexture"};
    r.enumField("renderMode", renderMode, kModes[static_cast<int>(renderMode)]);
    bool p = playing_;
    r.field("isPlaying", p);
    double t = time();
    r.field("time", t);
    double len = length();
    r.field("length", len);
}

}  // namespace engine
