#include "core/linkpreview/jpeg_encode.hpp"

#include <array>
#include <cstddef>
#include <utility>

#include "core/linkpreview/libjpeg_errors.hpp"

namespace zelto::linkpreview {
namespace {

// Collects the encoder's output in a string. libjpeg's own memory destination is not used: after
// an error it leaves the caller a pointer to a buffer it has already freed.
struct StringDestination {
  jpeg_destination_mgr manager{};  // first, so that cinfo->dest points to this
  std::array<JOCTET, 4096> buffer{};
  std::string out;
};

StringDestination& destination_of(j_compress_ptr cinfo) {
  return *reinterpret_cast<StringDestination*>(cinfo->dest);
}

void start_buffer(j_compress_ptr cinfo) {
  auto& d = destination_of(cinfo);
  d.manager.next_output_byte = d.buffer.data();
  d.manager.free_in_buffer = d.buffer.size();
}

boolean flush_full_buffer(j_compress_ptr cinfo) {
  auto& d = destination_of(cinfo);
  d.out.append(reinterpret_cast<const char*>(d.buffer.data()), d.buffer.size());
  start_buffer(cinfo);
  return TRUE;
}

void flush_rest(j_compress_ptr cinfo) {
  auto& d = destination_of(cinfo);
  d.out.append(reinterpret_cast<const char*>(d.buffer.data()),
               d.buffer.size() - d.manager.free_in_buffer);
}

struct JpegEncode {
  jpeg_compress_struct cinfo{};
  LibjpegErrors errors{};
  StringDestination destination;
  bool created = false;
};

// Holds no object with a destructor of its own: a libjpeg error jumps back into it.
bool encode_into(JpegEncode& e, const RgbPixels& picture, int quality) {
  e.cinfo.err = libjpeg_errors_install(e.errors);
  if (setjmp(e.errors.jump)) return false;
  jpeg_create_compress(&e.cinfo);
  e.created = true;
  e.destination.manager.init_destination = start_buffer;
  e.destination.manager.empty_output_buffer = flush_full_buffer;
  e.destination.manager.term_destination = flush_rest;
  e.cinfo.dest = &e.destination.manager;
  e.cinfo.image_width = picture.width;
  e.cinfo.image_height = picture.height;
  e.cinfo.input_components = 3;
  e.cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&e.cinfo);
  jpeg_set_quality(&e.cinfo, quality, TRUE);  // TRUE: baseline, table entries within 1 to 255
  jpeg_start_compress(&e.cinfo, TRUE);
  const std::size_t stride = std::size_t{picture.width} * 3;
  while (e.cinfo.next_scanline < e.cinfo.image_height) {
    // libjpeg reads the rows without changing them.
    auto* row = const_cast<JSAMPLE*>(picture.bytes.data() + stride * e.cinfo.next_scanline);
    jpeg_write_scanlines(&e.cinfo, &row, 1);
  }
  jpeg_finish_compress(&e.cinfo);
  return true;
}

}  // namespace

std::optional<std::string> jpeg_encode(const RgbPixels& picture, int quality) {
  JpegEncode e;
  const bool encoded = encode_into(e, picture, quality);
  if (e.created) jpeg_destroy_compress(&e.cinfo);
  if (!encoded) return std::nullopt;
  return std::move(e.destination.out);
}

}  // namespace zelto::linkpreview
