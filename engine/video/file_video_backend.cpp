// The file back-end: one decoder per playing clip.
#include "engine/app/log.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/game_object.hpp"
#include "engine/video/video.hpp"
#include "engine/video/video_file.hpp"
#include "engine/video/webm_length.hpp"

namespace engine {

namespace {
// The browser build has no decoder (engine/video/no_video_file.cpp).
#if defined(__EMSCRIPTEN__)
constexpr bool kHasDecoder = false;
#else
constexpr bool kHasDecoder = true;
#endif
}  // namespace

FileVideoBackend::FileVideoBackend() = default;
FileVideoBackend::~FileVideoBackend() = default;

void FileVideoBackend::begin(VideoPlayer& player) {
    playing_.erase(&player);
    if (!player.clip || player.clip->path.empty()) return;
    // With no decoder in the build the clip shows nothing but lasts as long as the desktop plays it:
    // its file's header gives that length; without the file it keeps its stated length.
    if (!kHasDecoder) {
        if (auto seconds = webmLength(player.clip->path)) player.setLength(*seconds);
        return;
    }
    std::string error;
    auto decoder = VideoDecoder::open(player.clip->path, &error);
    if (!decoder) {
        log::warn("video: " + error + "; skipping the clip");
        player.setLength(0);
        return;
    }
    player.setLength(decoder->info().length);
    // The sound track plays beside the picture from the same moment; both count real seconds.
    if (!decoder->audioTrack().empty() && player.audioVolume > 0) {
        auto* source = player.gameObject().getComponent<AudioSource>();
        if (!source) source = player.gameObject().addComponent<AudioSource>();
        source->clip = std::make_shared<const AudioClip>(player.clip->name + " sound", decoder->info().audioRate,
                                                         decoder->audioTrack());
        source->volume = player.audioVolume;
        source->play();
    }
    playing_[&player] = std::move(decoder);
}

void FileVideoBackend::end(VideoPlayer& player) {
    if (playing_.erase(&player) == 0) return;
    if (auto* source = player.gameObject().getComponent<AudioSource>()) source->stop();
}

const DecodedFrame* FileVideoBackend::currentFrame(const VideoPlayer& player, uint64_t& serial) {
    auto it = playing_.find(&player);
    if (it == playing_.end()) return nullptr;
    // A picture about to be drawn waits a little for the decoder, so a fast headless run still shows
    // the frame of its time.
    const DecodedFrame* f = it->second->frameAt(player.time(), 100);
    serial = it->second->frameSerial();
    return f;
}

void FileVideoBackend::advance(VideoPlayer& player) {
    auto it = playing_.find(&player);
    if (it != playing_.end()) it->second->frameAt(player.time());
}

}  // namespace engine
