// Video playback on a camera's near plane, with an event when the clip reaches its end.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/ui/event.hpp"

namespace engine {

class VideoPlayer;

// A clip the back-end can show; the null back-end only uses its length.
struct VideoClip {
    std::string name;
    float length = 0;  // seconds
    std::string path;  // file the window back-end decodes; empty for clips drawn by code
};
using VideoClipRef = std::shared_ptr<const VideoClip>;

class VideoBackend {
public:
    virtual ~VideoBackend() = default;
    virtual void begin(VideoPlayer& player) = 0;
    virtual void end(VideoPlayer& player) = 0;
    virtual const char* name() const = 0;
};

// Shows nothing; the player still keeps time and raises its end, so headless runs see the intro end.
class NullVideoBackend : public VideoBackend {
public:
    void begin(VideoPlayer&) override {}
    void end(VideoPlayer&) override {}
    const char* name() const override { return "null"; }
};

class VideoPlayer : public Component {
    BS_COMPONENT(VideoPlayer)
public:
    enum class RenderMode { CameraNearPlane, CameraFarPlane, RenderTexture };
    VideoClipRef clip;
    RenderMode renderMode = RenderMode::CameraFarPlane;
    Handle<Component> targetCamera;  // the camera whose plane shows the video
    bool playOnAwake = true;
    bool isLooping = false;
    // Raised once when a non-looping clip reaches its end.
    Event<VideoPlayer&> loopPointReached;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    double time() const;  // seconds into the clip

    void start() override;
    void update() override;
    void reflect(Reflector& r) override;

private:
    bool playing_ = false;
    double startedAt_ = 0;
};

}  // namespace engine
