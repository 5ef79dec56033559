// Reading and writing video files (WebM with VP9, through FFmpeg's libraries). The decoder works on a
// thread of its own into a small bounded queue, so a slow disk or a large frame never stalls a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/pixel_image.hpp"

namespace engine {

struct VideoFileInfo {
    int width = 0, height = 0;
    double length = 0;         // seconds
    double framesPerSecond = 0;
    int64_t frameCount = 0;    // as the container states it; 0 when it does not say
    int audioRate = 0;         // samples per second of audioTrack(); 0 without a sound track
};

struct DecodedFrame {
    double time = 0;  // seconds from the clip's start at which the frame shows
    PixelImage picture;
};

class VideoDecoder {
public:
    // Opens `path` and starts decoding; null with a message naming the file when it cannot be read.
    static std::unique_ptr<VideoDecoder> open(const std::string& path, std::string* error);
    virtual ~VideoDecoder() = default;

    virtual const VideoFileInfo& info() const = 0;
    // The frame to show at `seconds`: the last decoded frame whose time is <= seconds. Frames behind it
    // are dropped. Null before the first frame has been decoded. The pointer holds until the next call.
    // With a wait, blocks up to that many milliseconds for the decoder to reach `seconds` (a picture
    // about to be drawn); without, takes what is there.
    virtual const DecodedFrame* frameAt(double seconds, int waitMilliseconds = 0) = 0;
    // Grows every time frameAt hands out a different frame (so a renderer uploads only new pictures).
    virtual uint64_t frameSerial() const = 0;
    // True once every frame of the file has been decoded and handed out.
    virtual bool finished() const = 0;
    // The whole sound track, mono, at info().audioRate (decoded when the file opens: a short clip's
    // track is small); empty without one.
    virtual const std::vector<float>& audioTrack() const = 0;
};

// Encodes RGBA pictures into a WebM/VP9 file at a fixed frame rate.
class VideoEncoder {
public:
    // Null with a message when the file or the encoder cannot be opened. Width and height must be even.
    // With `audioRate` > 0 the file also gets an Opus sound track, given to addAudio at that rate.
    static std::unique_ptr<VideoEncoder> create(const std::string& path, int width, int height, int framesPerSecond,
                                                std::string* error, int audioRate = 0);
    virtual ~VideoEncoder() = default;
    // Adds the next frame (the picture's size must be the encoder's); false with a message on failure.
    virtual bool add(const PixelImage& picture, std::string* error) = 0;
    // Encodes the whole sound track (mono samples at the rate given to create); once, before finish.
    virtual bool addAudio(const std::vector<float>& mono, std::string* error) = 0;
    // Flushes the encoder and closes the file; false with a message on failure.
    virtual bool finish(std::string* error) = 0;
};

}  // namespace engine
