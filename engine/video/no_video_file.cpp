// The browser has no FFmpeg: no clip is decoded or encoded there, and a player keeps its clip's stated
// length (FileVideoBackend does not ask for a decoder there), so the intro still ends when it should.
#if defined(__EMSCRIPTEN__)
#include "engine/video/video_file.hpp"

namespace engine {

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::string& path, std::string* error) {
    if (error) *error = "'" + path + "' cannot be decoded: the browser build has no video decoder";
    return nullptr;
}

std::unique_ptr<VideoEncoder> VideoEncoder::create(const std::string& path, int, int, int, std::string* error, int) {
    if (error) *error = "'" + path + "' cannot be written: the browser build has no video encoder";
    return nullptr;
}

}  // namespace engine
#endif
