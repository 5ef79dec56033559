// The file back-end: one decoder per playing clip, or its poster where nothing decodes.
#include <filesystem>

#include "engine/app/log.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/png_file.hpp"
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

struct FileVideoBackend::Poster {
    DecodedFrame frame;
    uint64_t serial = 0;
};

std::string posterPathFor(const std::string& clipPath) {
    return std::filesystem::path(clipPath).replace_extension(".poster.png").string();
}

FileVideoBackend::FileVideoBackend() : FileVideoBackend(kHasDecoder) {}
FileVideoBackend::FileVideoBackend(bool decodes) : decodes_(decodes && kHasDecoder) {}
FileVideoBackend::~FileVideoBackend() = default;

void FileVideoBackend::begin(VideoPlayer& player) {
    playing_.erase(&player);
    posters_.erase(&player);
    if (!player.clip || player.clip->path.empty()) return;
    // Without decoding, the clip lasts as long as the desktop plays it (its file's header gives that
    // length; without the file it keeps its stated length) and shows its poster, when it has one.
    if (!decodes_) {
        if (auto seconds = webmLength(player.clip->path)) player.setLength(*seconds);
        const std::string posterPath = posterPathFor(player.clip->path);
        std::error_code missing;
        if (std::filesystem::exists(posterPath, missing)) {
            std::string error;
            if (auto picture = readPng(posterPath, &error)) {
                // Every poster shown is a picture the renderer has not had yet.
                static uint64_t posterSerial = uint64_t{1} << 62;
                auto poster = std::make_unique<Poster>();
                poster->frame.picture = std::move(*picture);
                poster->serial = ++posterSerial;
                posters_[&player] = std::move(poster);
            } else {
                log::warn("video: " + error + "; the clip shows nothing");
            }
        }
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
    posters_.erase(&player);
    if (playing_.erase(&player) == 0) return;
    if (auto* source = player.gameObject().getComponent<AudioSource>()) source->stop();
}

const DecodedFrame* FileVideoBackend::currentFrame(const VideoPlayer& player, uint64_t& serial) {
    if (auto poster = posters_.find(&player); poster != posters_.end()) {
        serial = poster->second->serial;
        return &poster->second->frame;
    }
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
