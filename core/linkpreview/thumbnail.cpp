/*
 * Chains decoding, drawing over white and the attempts at size and quality. The steps run in this
 * order because the JPEG encoder takes RGB pixels, which have no alpha channel.
 */
#include "core/linkpreview/thumbnail.hpp"

#include "core/linkpreview/image_decode.hpp"
#include "core/linkpreview/jpeg_encode.hpp"
#include "core/linkpreview/over_white.hpp"
#include "core/linkpreview/thumbnail_attempts.hpp"

namespace zelto::linkpreview {

std::optional<Thumbnail> linkpreview_thumbnail(std::string_view image) {
  std::optional<RgbPixels> picture;
  {
    const auto decoded = image_decode(image);
    if (!decoded) return std::nullopt;
    picture = over_white(*decoded);
  }  // the RGBA picture is freed before any scaling
  return thumbnail_attempts(*picture, jpeg_encode);
}

}  // namespace zelto::linkpreview
