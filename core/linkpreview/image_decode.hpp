#pragma once
// Pictures of the four web formats read into RGBA under the decoding limits; an animation
// gives its first frame only.

#include <optional>
#include <string_view>

#include "core/linkpreview/pixels.hpp"

namespace zelto::linkpreview {

enum class ImageFormat { png, jpeg, gif, webp };

// The format named by the data's own signature, whatever it was served as.
std::optional<ImageFormat> image_format_of(std::string_view data);

// None for data of no known format, a damaged picture or one over the limits.
std::optional<RgbaPixels> image_decode(std::string_view data);

// One decoder each, for data already known to carry that format's signature.
std::optional<RgbaPixels> image_decode_png(std::string_view data);
std::optional<RgbaPixels> image_decode_jpeg(std::string_view data);
std::optional<RgbaPixels> image_decode_gif(std::string_view data);
std::optional<RgbaPixels> image_decode_webp(std::string_view data);

}  // namespace zelto::linkpreview
