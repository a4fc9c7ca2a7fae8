// PNG through libpng's simplified reader, which gives any colour type and depth as 8-bit RGBA.
// An animated PNG reads as its default image, the first frame.

#include <png.h>

#include <cstring>

#include "core/linkpreview/decode_limits.hpp"
#include "core/linkpreview/image_decode.hpp"

namespace zelto::linkpreview {

std::optional<RgbaPixels> image_decode_png(std::string_view data) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // Reads the header only: the size is checked before the pixels get memory.
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return std::nullopt;
  if (!decode_size_allowed(image.width, image.height)) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  RgbaPixels pixels{image.width, image.height, {}};
  pixels.bytes.resize(PNG_IMAGE_SIZE(image));
  // Frees the reader whether or not it succeeds.
  if (!png_image_finish_read(&image, nullptr, pixels.bytes.data(), 0, nullptr)) return std::nullopt;
  return pixels;
}

}  // namespace zelto::linkpreview
