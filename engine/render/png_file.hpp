// Reading and writing PNG files of RGBA pictures (screenshots, test comparisons).
#pragma once

#include <optional>
#include <string>

#include "engine/render/pixel_image.hpp"

namespace engine {

// False with a message naming the file in *error when the file cannot be written.
bool writePng(const std::string& path, const PixelImage& image, std::string* error);
// Any PNG the decoder reads, converted to RGBA8; nullopt with a message naming the file otherwise.
std::optional<PixelImage> readPng(const std::string& path, std::string* error);

}  // namespace engine
