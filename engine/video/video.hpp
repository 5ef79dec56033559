// Video playback on a camera's near plane, with an event when the clip reaches its end.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/ui/event.hpp"

namespace engine {

class VideoPlayer;
class VideoDecoder;
struct DecodedFrame;

// A clip the back-end can show; the null back-end only uses its length.
struct VideoClip {
    std::string name;
    float length = 0;  // seconds; a file back-end replaces it with the file's own length
    std::string path;  // the file a file back-end decodes; empty for a clip with no file
};
using VideoClipRef = std::shared_ptr<const VideoClip>;

class VideoBackend {
public:
    virtual ~VideoBackend() = default;
    virtual void begin(VideoPlayer& player) = 0;
    virtual void end(VideoPlayer& player) = 0;
    virtual const char* name() const = 0;
    // The picture to show for `player` now, and a number that changes with each new picture; null
    // when there is none (nothing decoded yet, or a back-end that shows nothing).
    virtual const DecodedFrame* currentFrame(const VideoPlayer&, uint64_t& /*serial*/) { return nullptr; }
    // Each frame while the player plays: lets a decoding back-end drop the pictures time has passed.
    virtual void advance(VideoPlayer&) {}
};

// Shows nothing; the player still keeps time and raises its end, so headless runs see the intro end.
class NullVideoBackend : public VideoBackend {
public:
    void begin(VideoPlayer&) override {}
    void end(VideoPlayer&) override {}
    const char* name() const override { return "null"; }
};

// The still a build without a decoder shows for a clip: "intro.webm" -> "intro.poster.png" beside it.
std::string posterPathFor(const std::string& clipPath);

// Decodes the clip's file (on a thread of its own) and hands the renderer the frame for the player's
// time; the player takes the file's length. A file that cannot be read logs one line naming it and the
// clip ends at once, so whatever waits for its end goes on.
// Without decoding (the browser build has no decoder) the player lasts the length the file's header
// states, and shows the clip's poster (posterPathFor) all that time when there is one.
class FileVideoBackend : public VideoBackend {
public:
    FileVideoBackend();
    explicit FileVideoBackend(bool decodes);
    ~FileVideoBackend() override;
    void begin(VideoPlayer& player) override;
    void end(VideoPlayer& player) override;
    const char* name() const override { return "file"; }
    const DecodedFrame* currentFrame(const VideoPlayer& player, uint64_t& serial) override;
    void advance(VideoPlayer& player) override;

private:
    bool decodes_;
    std::map<const VideoPlayer*, std::unique_ptr<VideoDecoder>> playing_;
    struct Poster;
    std::map<const VideoPlayer*, std::unique_ptr<Poster>> posters_;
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
    float audioVolume = 1;  // of the clip's sound track, 0..1
    // Raised once when a non-looping clip reaches its end.
    Event<VideoPlayer&> loopPointReached;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    double time() const;  // seconds into the clip
    // Seconds the clip lasts: what the back-end measured, else the clip's own length.
    double length() const;
    // For back-ends: the clip's real length (0 ends it at the next frame).
    void setLength(double seconds) { measuredLength_ = seconds; }

    void start() override;
    void update() override;
    void onDestroy() override;
    void reflect(Reflector& r) override;

private:
    bool playing_ = false;
    double measuredLength_ = -1;  // seconds; < 0 until a back-end says
    double startedAt_ = 0;
};

}  // namespace engine
