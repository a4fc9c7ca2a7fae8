#pragma once
// Baseline JPEG, the format thumbnails travel in.

#include <optional>
#include <string>

#include "core/linkpreview/pixels.hpp"

namespace zelto::linkpreview {

// The picture as a baseline JPEG with the standard tables scaled for `quality` (1 to 100), or
// none when the encoder fails.
std::optional<std::string> jpeg_encode(const RgbPixels& picture, int quality);

}  // namespace zelto::linkpreview
