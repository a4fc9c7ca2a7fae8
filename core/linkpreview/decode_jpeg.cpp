// JPEG through libjpeg-turbo, straight into RGBA; CMYK pictures are turned into RGB here, which
// libjpeg does not do.

#include <cstddef>
#include <utility>
#include <vector>

#include "core/linkpreview/decode_limits.hpp"
#include "core/linkpreview/image_decode.hpp"
#include "core/linkpreview/libjpeg_errors.hpp"

namespace zelto::linkpreview {
namespace {

struct JpegDecode {
  jpeg_decompress_struct cinfo{};
  LibjpegErrors errors{};
  bool created = false;
  bool cmyk = false;
  bool adobe_inverted = false;
  RgbaPixels pixels;
};

// Holds no object with a destructor of its own: a libjpeg error jumps back into it.
bool decode_into(JpegDecode& d, std::string_view data) {
  d.cinfo.err = libjpeg_errors_install(d.errors);
  if (setjmp(d.errors.jump)) return false;
  jpeg_create_decompress(&d.cinfo);
  d.created = true;
  d.cinfo.mem->max_memory_to_use = static_cast<long>(decode_max_buffer_bytes);
  jpeg_mem_src(&d.cinfo, reinterpret_cast<const unsigned char*>(data.data()),
               static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK) return false;
  if (!decode_size_allowed(d.cinfo.image_width, d.cinfo.image_height)) return false;
  d.cmyk = d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
  d.adobe_inverted = d.cinfo.saw_Adobe_marker;
  d.cinfo.out_color_space = d.cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&d.cinfo);
  const std::size_t stride = std::size_t{d.cinfo.output_width} * 4;
  d.pixels.width = d.cinfo.output_width;
  d.pixels.height = d.cinfo.output_height;
  d.pixels.bytes.resize(stride * d.cinfo.output_height);
  while (d.cinfo.output_scanline < d.cinfo.output_height) {
    JSAMPROW row = d.pixels.bytes.data() + stride * d.cinfo.output_scanline;
    jpeg_read_scanlines(&d.cinfo, &row, 1);
  }
  jpeg_finish_decompress(&d.cinfo);
  return true;
}

// Adobe's CMYK JPEGs store their inks inverted (255 is no ink), others as they are.
void cmyk_to_rgba(std::vector<std::uint8_t>& bytes, bool inverted) {
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    unsigned k = bytes[i + 3];
    if (!inverted) k = 255 - k;
    for (std::size_t c = 0; c < 3; ++c) {
      unsigned ink = bytes[i + c];
      if (!inverted) ink = 255 - ink;
      bytes[i + c] = static_cast<std::uint8_t>(ink * k / 255);
    }
    bytes[i + 3] = 255;
  }
}

}  // namespace

std::optional<RgbaPixels> image_decode_jpeg(std::string_view data) {
  JpegDecode d;
  const bool decoded = decode_into(d, data);
  if (d.created) jpeg_destroy_decompress(&d.cinfo);
  if (!decoded) return std::nullopt;
  if (d.cmyk) cmyk_to_rgba(d.pixels.bytes, d.adobe_inverted);
  return std::move(d.pixels);
}

}  // namespace zelto::linkpreview
