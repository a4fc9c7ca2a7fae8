/*
 * Makes pictures in memory and encodes them as PNG, CMYK JPEG, GIF and WebP, so the tests need no
 * picture files. Raw pixels are tightly packed rows from the top, four bytes a pixel with alpha
 * and three without, and the encoders hand their files back as byte strings. The same arguments
 * give the same pixels again, so a test can rebuild a picture and compare. The PNG, GIF and WebP
 * encoders throw std::runtime_error when a library call they check fails, which fails the calling
 * test.
 */
#include "test_images.hpp"

#include <gif_lib.h>
#include <png.h>
// jpeglib.h needs stdio.h before it.
#include <jpeglib.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <cstdio>

#include <array>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>

namespace zelto::linkpreview::testing_images {

RgbaPixels solid(std::uint32_t width, std::uint32_t height, Rgba colour) {
  RgbaPixels picture{width, height, {}};
  // Widening the width first makes the whole product std::size_t arithmetic instead of 32-bit.
  picture.bytes.reserve(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i)
    picture.bytes.insert(picture.bytes.end(), {colour.r, colour.g, colour.b, colour.a});
  return picture;
}

RgbaPixels noise(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
  // The standard fixes the output of mt19937 for a given seed, while distributions may differ
  // between libraries; taking the low byte directly keeps the noise the same everywhere.
  std::mt19937 random(seed);
  RgbaPixels picture{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
  // Bytes 3, 7, 11 and so on are alpha. They take no random number, so each pixel uses three
  // draws.
  for (std::size_t i = 0; i < picture.bytes.size(); ++i)
    picture.bytes[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random() & 0xFF);
  return picture;
}

RgbaPixels gradient(std::uint32_t width, std::uint32_t height) {
  RgbaPixels picture{width, height, {}};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x)
      picture.bytes.insert(picture.bytes.end(),
                           {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255});
  }
  return picture;
}

RgbPixels without_alpha(const RgbaPixels& picture) {
  RgbPixels out{picture.width, picture.height, {}};
  // Alpha is dropped, not blended: a transparent red pixel comes out plain red. Drawing over white
  // is over_white's work.
  for (std::size_t i = 0; i < picture.bytes.size(); i += 4)
    out.bytes.insert(out.bytes.end(), picture.bytes.begin() + i, picture.bytes.begin() + i + 3);
  return out;
}

RgbaPixels with_alpha(const RgbPixels& picture) {
  RgbaPixels out{picture.width, picture.height, {}};
  for (std::size_t i = 0; i < picture.bytes.size(); i += 3) {
    out.bytes.insert(out.bytes.end(), picture.bytes.begin() + i, picture.bytes.begin() + i + 3);
    out.bytes.push_back(255);
  }
  return out;
}

std::string png_of(const RgbaPixels& picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no buffer this call only works out the size; the second call writes. The row stride of 0
  // tells libpng that the rows are packed without gaps.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.bytes.data(), 0, nullptr))
    throw std::runtime_error("png size");
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, picture.bytes.data(), 0, nullptr))
    throw std::runtime_error("png write");
  // The second call sets size to the bytes really written, so the string is cut to that.
  out.resize(size);
  return out;
}

std::string cmyk_jpeg_of(std::uint32_t width, std::uint32_t height,
                         std::array<std::uint8_t, 4> stored_inks) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  // The error manager must be in place before jpeg_create_compress, which already reports through
  // it.
  cinfo.err = jpeg_std_error(&errors);  // the test's own pictures do not fail
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer makes libjpeg allocate and grow one itself. The final pointer and
  // size are stored by jpeg_finish_compress, so neither may be read before that.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  // The defaults depend on in_color_space, so that is set first; they also reset the quality
  // tables, so jpeg_set_quality has to follow.
  jpeg_set_defaults(&cinfo);  // CMYK: writes the Adobe marker
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<std::uint8_t> row;
  for (std::uint32_t x = 0; x < width; ++x)
    row.insert(row.end(), stored_inks.begin(), stored_inks.end());
  // jpeg_write_scanlines advances next_scanline, so the same row is sent once for each line of the
  // picture.
  while (cinfo.next_scanline < height) {
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&cinfo, &line, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  // jpeg_destroy_compress does not free the output buffer; it belongs to the caller and comes from
  // malloc.
  std::free(buffer);
  return out;
}

namespace {

// Output callback for giflib: UserData is the string pointer given to EGifOpen. Returning the full
// count reports success, since giflib takes any other count as a failed write.
int write_to_string(GifFileType* gif, const GifByteType* bytes, int count) {
  static_cast<std::string*>(gif->UserData)
      ->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
  return count;
}

void check(int status, const char* what) {
  if (status == GIF_ERROR) throw std::runtime_error(what);
}

}  // namespace

std::string gif_of(int screen_width, int screen_height, const std::vector<GifFrame>& frames) {
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, write_to_string, &error);
  if (gif == nullptr) throw std::runtime_error("gif open");
  // The version goes out together with the screen descriptor, so it has to be chosen before that
  // is written.
  EGifSetGifVersion(gif, true);
  std::array<GifColorType, 256> colours{};
  for (int i = 0; i < 256; ++i) {
    colours[static_cast<std::size_t>(i)] = {static_cast<GifByteType>(i),
                                            static_cast<GifByteType>(255 - i),
                                            static_cast<GifByteType>(i / 2)};
  }
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  check(EGifPutScreenDesc(gif, screen_width, screen_height, 8, 0, map), "screen");
  for (const GifFrame& frame : frames) {
    // A graphics control block applies to the image after it, so it is written before the frame's
    // descriptor.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.DelayTime = 10;
    control.TransparentColor = frame.transparent;
    std::array<GifByteType, 4> extension{};
    const auto length = EGifGCBToExtension(&control, extension.data());
    check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension.data()),
          "control");
    check(EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                           nullptr),
          "frame");
    // An interlaced frame's rows are stored in four passes.
    std::vector<int> rows;
    if (frame.interlaced) {
      // For a height of 10 the passes store rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
      for (const auto& [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
        for (int y = first; y < frame.height; y += step) rows.push_back(y);
      }
    } else {
      for (int y = 0; y < frame.height; ++y) rows.push_back(y);
    }
    // Rows are looked up by their place in the picture, so callers list indices from top to bottom
    // for interlaced frames too.
    for (const int y : rows) {
      auto* line = const_cast<GifPixelType*>(
          &frame.indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width)]);
      check(EGifPutLine(gif, line, frame.width), "line");
    }
  }
  GifFreeMapObject(map);
  check(EGifCloseFile(gif, &error), "close");
  return out;
}

std::string webp_of(const RgbaPixels& picture) {
  std::uint8_t* encoded = nullptr;
  const std::size_t size = WebPEncodeLosslessRGBA(
      picture.bytes.data(), static_cast<int>(picture.width), static_cast<int>(picture.height),
      static_cast<int>(picture.width * 4), &encoded);
  if (size == 0) throw std::runtime_error("webp encode");
  std::string out(reinterpret_cast<const char*>(encoded), size);
  WebPFree(encoded);
  return out;
}

std::string webp_animation_of(std::uint32_t canvas_width, std::uint32_t canvas_height,
                              const std::vector<WebpFrame>& frames) {
  WebPMux* mux = WebPMuxNew();
  // The frames' bitstreams point into these strings, so all are encoded before the first is pushed
  // and the vector does not change after that.
  std::vector<std::string> stills;
  for (const auto& frame : frames) stills.push_back(webp_of(frame.picture));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    WebPMuxFrameInfo info{};
    info.bitstream = {reinterpret_cast<const std::uint8_t*>(stills[i].data()), stills[i].size()};
    info.x_offset = frames[i].left;
    info.y_offset = frames[i].top;
    info.duration = 100;
    info.id = WEBP_CHUNK_ANMF;
    info.dispose_method = WEBP_MUX_DISPOSE_NONE;
    // Without blending, a frame's pixels replace those of the canvas, transparent ones included.
    info.blend_method = WEBP_MUX_NO_BLEND;
    if (WebPMuxPushFrame(mux, &info, 1) != WEBP_MUX_OK) throw std::runtime_error("webp frame");
  }
  if (WebPMuxSetCanvasSize(mux, static_cast<int>(canvas_width), static_cast<int>(canvas_height)) !=
      WEBP_MUX_OK)
    throw std::runtime_error("webp canvas");
  const WebPMuxAnimParams params{0xFFFFFFFF, 0};
  if (WebPMuxSetAnimationParams(mux, &params) != WEBP_MUX_OK)
    throw std::runtime_error("webp animation");
  WebPData assembled{};
  if (WebPMuxAssemble(mux, &assembled) != WEBP_MUX_OK) throw std::runtime_error("webp assemble");
  std::string out(reinterpret_cast<const char*>(assembled.bytes), assembled.size);
  WebPDataClear(&assembled);
  WebPMuxDelete(mux);
  return out;
}

}  // namespace zelto::linkpreview::testing_images
