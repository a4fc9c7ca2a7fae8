#pragma once
// The order in which thumbnail sizes and qualities are tried, apart from the encoder.

#include <functional>
#include <optional>
#include <string>

#include "core/linkpreview/pixels.hpp"
#include "core/linkpreview/thumbnail.hpp"

namespace zelto::linkpreview {

// Encodes `picture` at quality (1 to 100), or none when encoding fails.
using ThumbnailEncoder = std::function<std::optional<std::string>(const RgbPixels&, int quality)>;

// For each longest side of 320, 240 and 160 pixels (the picture scaled down by area averaging
// when it is larger, else as it is) and each quality of 78, 65 and 50, the first encoding of at
// most thumbnail_max_bytes; none when there is none, or at once when an encoding fails.
std::optional<Thumbnail> thumbnail_attempts(const RgbPixels& picture,
                                            const ThumbnailEncoder& encode);

}  // namespace zelto::linkpreview
