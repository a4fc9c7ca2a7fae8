#pragma once
// Pictures made by the tests with the image libraries themselves.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/linkpreview/pixels.hpp"

namespace zelto::linkpreview::testing_images {

struct Rgba {
  std::uint8_t r, g, b, a;
};

RgbaPixels solid(std::uint32_t width, std::uint32_t height, Rgba colour);
// Pixels of reproducible random colours, opaque.
RgbaPixels noise(std::uint32_t width, std::uint32_t height, std::uint32_t seed);
// Each pixel's red is its column, green its row (both modulo 256); blue 0, opaque.
RgbaPixels gradient(std::uint32_t width, std::uint32_t height);
RgbPixels without_alpha(const RgbaPixels& picture);
RgbaPixels with_alpha(const RgbPixels& picture);  // opaque

std::string png_of(const RgbaPixels& picture);
// A CMYK JPEG of one colour, its inks stored inverted as Adobe's programs write them (255 is no
// ink), with the Adobe marker that says so.
std::string cmyk_jpeg_of(std::uint32_t width, std::uint32_t height,
                         std::array<std::uint8_t, 4> stored_inks);

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint8_t> indices;  // width × height colour indices, row by row
  bool interlaced = false;
  int transparent = -1;  // a colour index, or -1
};
// A GIF89a with a 256-colour global table where index i is (i, 255 - i, i / 2).
std::string gif_of(int screen_width, int screen_height, const std::vector<GifFrame>& frames);

// A lossless WebP still.
std::string webp_of(const RgbaPixels& picture);
struct WebpFrame {
  RgbaPixels picture;
  int left = 0, top = 0;  // even
};
// An animated WebP of lossless frames on a canvas.
std::string webp_animation_of(std::uint32_t canvas_width, std::uint32_t canvas_height,
                              const std::vector<WebpFrame>& frames);

}  // namespace zelto::linkpreview::testing_images
