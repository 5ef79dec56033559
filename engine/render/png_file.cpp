// PNG encoding and decoding over libpng's simplified API.
#include "engine/render/png_file.hpp"

#include <png.h>

#include <cstring>

namespace engine {

// Moves RGBA8 pictures to and from PNG files, each call with its own png_image control block.
// Failure comes back as false or nullopt, with a message if `error` is not null; libpng's text is
// copied out before the block is freed.
bool writePng(const std::string& path, const PixelImage& image, std::string* error) {
    if (image.empty()) {
        if (error) *error = "cannot write " + path + ": the picture is empty (was a frame drawn yet?)";
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The 0 asks for no conversion, as the samples are 8-bit already; the positive stride puts the
    // top row first.
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), image.width * 4, nullptr)) {
        if (error) *error = "cannot write " + path + ": " + png.message + " (does the folder exist and is it writable?)";
        png_image_free(&png);
        return false;
    }
    return true;
}

std::optional<PixelImage> readPng(const std::string& path, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        if (error) *error = "cannot read " + path + ": " + png.message;
        return std::nullopt;
    }
    // Must follow the header read, which fills in the file's own format; overriding it makes
    // png_image_finish_read convert to the 4 bytes per pixel that `out` holds.
    png.format = PNG_FORMAT_RGBA;
    PixelImage out(static_cast<int>(png.width), static_cast<int>(png.height));
    if (!png_image_finish_read(&png, nullptr, out.rgba.data(), out.width * 4, nullptr)) {
        if (error) *error = "cannot decode " + path + ": " + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    return out;
}

}  // namespace engine
