// Video players keep time in real seconds so the intro runs at its length whatever the time scale.
#include "engine/video/video.hpp"

#include "engine/core/world.hpp"

namespace engine {

void VideoPlayer::play() {
    if (!clip) return;
    playing_ = true;
    startedAt_ = world().timeState().unscaledTime;
    if (VideoBackend* b = world().videoBackend()) b->begin(*this);
}

void VideoPlayer::stop() {
    if (!playing_) return;
    playing_ = false;
    if (VideoBackend* b = world().videoBackend()) b->end(*this);
}

double VideoPlayer::time() const { return playing_ ? world().timeState().unscaledTime - startedAt_ : 0; }

void VideoPlayer::start() {
    if (playOnAwake) play();
}

void VideoPlayer::update() {
    if (!playing_ || !clip) return;
    if (time() + 1e-9 < clip->length) return;
    if (isLooping) {
        startedAt_ += clip->length;
        loopPointReached.invoke(*this);
        return;
    }
    stop();
    loopPointReached.invoke(*this);
}

void VideoPlayer::reflect(Reflector& r) {
    static constexpr const char* kModes[] = {"CameraNearPlane", "CameraFarPlane", "RenderTexture"};
    r.enumField("renderMode", renderMode, kModes[static_cast<int>(renderMode)]);
    bool p = playing_;
    r.field("isPlaying", p);
    double t = time();
    r.field("time", t);
}

}  // namespace engine
