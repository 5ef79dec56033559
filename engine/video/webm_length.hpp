// A WebM (Matroska) file's length read from its header alone, for a build without a decoder: the
// player then lasts as long as the decoder's build would play it.
#pragma once

#include <optional>
#include <string>

namespace engine {

// Seconds, as the decoder reports them (the segment's Duration in whole microseconds); nullopt when
// the file cannot be read, is not WebM/Matroska or its header states no duration.
std::optional<double> webmLength(const std::string& path);

}  // namespace engine
