// Pictures of the four formats read into RGBA, first frames of animations, and what is refused.

#include "core/linkpreview/image_decode.hpp"

#include <gtest/gtest.h>

#include "core/linkpreview/jpeg_encode.hpp"
#include "test_images.hpp"

namespace zelto::linkpreview {
namespace {

using namespace testing_images;

// Encodes small pictures with the test helpers, decodes them with image_decode and compares size
// and pixels. Decoded bytes are rows from the top, four per pixel in the order red, green, blue,
// alpha, which is the layout this lookup relies on; the caller must keep x and y inside the
// picture. Lossless formats are compared exactly and JPEG within a small tolerance. Animations
// must yield only their first frame, placed on the full canvas with the rest transparent. The
// later tests feed oversized, foreign and truncated data, which must be refused or decoded to a
// consistent size.
std::array<std::uint8_t, 4> pixel_at(const RgbaPixels& picture, std::uint32_t x, std::uint32_t y) {
  const std::size_t at = (std::size_t{y} * picture.width + x) * 4;
  return {picture.bytes[at], picture.bytes[at + 1], picture.bytes[at + 2], picture.bytes[at + 3]};
}

// The colour of index i in the test GIFs' table, opaque.
std::array<std::uint8_t, 4> gif_colour(int i) {
  // Index 7 gives 7, 248, 3, 255. The three channels differ for most indices, so swapped channels
  // would be noticed.
  return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
          static_cast<std::uint8_t>(i / 2), 255};
}

// Fills the whole frame with one index; tests that need a pattern overwrite single entries
// afterwards.
GifFrame gif_frame(int left, int top, int width, int height, std::uint8_t index) {
  return {left, top, width, height,
          std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), index)};
}

TEST(ImageDecode, reads_lossless_pictures_exactly_with_their_transparency) {
  RgbaPixels picture = gradient(37, 20);
  // Steps over the alpha bytes only, and the cast keeps the low eight bits: 3 gives 21, while 39
  // gives 273, stored as 17. As i is odd here, the product is odd and alpha is never 0, so there
  // is no fully transparent pixel whose colour an encoder might discard.
  for (std::size_t i = 3; i < picture.bytes.size(); i += 4)
    picture.bytes[i] = static_cast<std::uint8_t>(i * 7);
  // The first element names std::pair so that the list has a type to deduce; the second braces
  // then convert to it.
  for (const auto& [name, data] : {std::pair{"png", png_of(picture)}, {"webp", webp_of(picture)}}) {
    SCOPED_TRACE(name);
    const auto decoded = image_decode(data);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 37u);
    EXPECT_EQ(decoded->height, 20u);
    EXPECT_EQ(decoded->bytes, picture.bytes);
  }
}

TEST(ImageDecode, reads_a_jpeg_as_opaque_rgba) {
  const auto jpeg = jpeg_encode(without_alpha(solid(24, 8, {40, 160, 220, 255})), 90);
  ASSERT_TRUE(jpeg);
  const auto decoded = image_decode(*jpeg);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 24u);
  EXPECT_EQ(decoded->height, 8u);
  const auto p = pixel_at(*decoded, 5, 5);
  // JPEG is lossy, so the colours may be off by a few steps; alpha is not stored in it and must be
  // exactly 255.
  EXPECT_NEAR(p[0], 40, 3);
  EXPECT_NEAR(p[1], 160, 3);
  EXPECT_NEAR(p[2], 220, 3);
  EXPECT_EQ(p[3], 255);
}

TEST(ImageDecode, turns_the_inks_of_a_cmyk_jpeg_into_rgb) {
  // Stored inverted: no cyan, full magenta, half yellow, no black.
  const auto decoded = image_decode(cmyk_jpeg_of(16, 16, {255, 0, 128, 255}));
  ASSERT_TRUE(decoded);
  const auto p = pixel_at(*decoded, 8, 8);
  // With inverted inks the expected channel is ink times black over 255: 255 × 255 / 255 is 255,
  // magenta's 0 gives 0, and yellow's 128 stays 128.
  EXPECT_NEAR(p[0], 255, 3);
  EXPECT_NEAR(p[1], 0, 3);
  EXPECT_NEAR(p[2], 128, 3);
  EXPECT_EQ(p[3], 255);
}

TEST(ImageDecode, gives_a_gif_animation_its_first_frame_on_the_logical_screen) {
  // A 2 × 2 first frame at (1, 1) of a 4 × 3 screen, its index 9 transparent; then a full
  // frame of another colour.
  GifFrame first = gif_frame(1, 1, 2, 2, 7);
  // Entry 3 is the second pixel of the second row, which lands at (2, 2) on the screen.
  first.indices[3] = 9;
  first.transparent = 9;
  // The second frame covers the whole screen, so drawing it as well would fill the pixels expected
  // to be clear.
  const auto decoded = image_decode(gif_of(4, 3, {first, gif_frame(0, 0, 4, 3, 200)}));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 4u);
  EXPECT_EQ(decoded->height, 3u);
  const std::array<std::uint8_t, 4> clear{0, 0, 0, 0};
  EXPECT_EQ(pixel_at(*decoded, 0, 0), clear);
  // The frame covers columns and rows 1 to 2, so this last pixel of the screen lies outside it.
  EXPECT_EQ(pixel_at(*decoded, 3, 2), clear);
  EXPECT_EQ(pixel_at(*decoded, 1, 1), gif_colour(7));
  EXPECT_EQ(pixel_at(*decoded, 2, 1), gif_colour(7));
  EXPECT_EQ(pixel_at(*decoded, 1, 2), gif_colour(7));
  EXPECT_EQ(pixel_at(*decoded, 2, 2), clear);
}

TEST(ImageDecode, puts_the_rows_of_an_interlaced_gif_in_their_places) {
  GifFrame frame = gif_frame(0, 0, 3, 19, 0);
  for (int y = 0; y < 19; ++y) {
    // The indices are set in display order, each row holding ten times its number; the largest,
    // 180, still fits a byte. An interlaced GIF stores rows 0, 8, 16 first, then 4, 12 and so on,
    // so without reordering row 1 would show the colour of row 8.
    for (int x = 0; x < 3; ++x) frame.indices[static_cast<std::size_t>(y * 3 + x)] = y * 10;
  }
  frame.interlaced = true;
  const auto decoded = image_decode(gif_of(3, 19, {frame}));
  ASSERT_TRUE(decoded);
  for (std::uint32_t y = 0; y < 19; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(pixel_at(*decoded, 2, y), gif_colour(static_cast<int>(y) * 10));
  }
}

TEST(ImageDecode, gives_a_webp_animation_its_first_frame_on_the_canvas) {
  // The offsets are even because WebP stores frame positions in units of two pixels. The 2 × 2
  // frame covers columns and rows 2 to 3, and the second frame would paint the whole canvas red if
  // it were drawn.
  const auto decoded = image_decode(webp_animation_of(
      6, 4, {{solid(2, 2, {10, 20, 30, 255}), 2, 2}, {solid(6, 4, {200, 0, 0, 255}), 0, 0}}));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 6u);
  EXPECT_EQ(decoded->height, 4u);
  const std::array<std::uint8_t, 4> clear{0, 0, 0, 0};
  const std::array<std::uint8_t, 4> frame{10, 20, 30, 255};
  EXPECT_EQ(pixel_at(*decoded, 0, 0), clear);
  EXPECT_EQ(pixel_at(*decoded, 1, 3), clear);
  EXPECT_EQ(pixel_at(*decoded, 2, 2), frame);
  EXPECT_EQ(pixel_at(*decoded, 3, 3), frame);
  EXPECT_EQ(pixel_at(*decoded, 4, 3), clear);
  // A first frame that fills the canvas is the picture.
  const auto full = image_decode(
      webp_animation_of(4, 2, {{gradient(4, 2), 0, 0}, {solid(4, 2, {200, 0, 0, 255}), 0, 0}}));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->bytes, gradient(4, 2).bytes);
}

// One side may reach 8192 pixels but not 8193. The total is bounded as well: 8192 × 4097 pixels at
// four bytes are 134,250,496 bytes, just over the 134,217,728 of 128 MiB, although both sides are
// within their limit.
TEST(ImageDecode, refuses_pictures_over_the_limits_before_reading_their_pixels) {
  struct Case {
    const char* name;
    std::string data;
  };
  // The GIFs are a 1 × 1 frame on a large screen: without the check of the screen, its whole
  // canvas would be made.
  const std::vector<Case> over = {
      {"png_9000_by_10", png_of(solid(9000, 10, {1, 2, 3, 255}))},
      {"png_10_by_8193", png_of(solid(10, 8193, {1, 2, 3, 255}))},
      {"webp_8193_by_2", webp_of(solid(8193, 2, {1, 2, 3, 255}))},
      {"gif_screen_8193_by_1", gif_of(8193, 1, {gif_frame(0, 0, 1, 1, 5)})},
      {"gif_screen_over_128_mib", gif_of(8192, 4097, {gif_frame(0, 0, 1, 1, 5)})},
      {"gif_empty_screen", gif_of(0, 0, {gif_frame(0, 0, 1, 1, 5)})},
  };
  for (const auto& c : over) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(image_decode(c.data));
  }
  // At the limits themselves.
  const auto widest = image_decode(png_of(solid(8192, 1, {1, 2, 3, 255})));
  ASSERT_TRUE(widest);
  EXPECT_EQ(widest->width, 8192u);
}

TEST(ImageDecode, refuses_other_formats_and_damaged_data) {
  using namespace std::string_literals;
  const std::string png = png_of(gradient(16, 16));
  const std::string gif = gif_of(4, 4, {gif_frame(0, 0, 4, 4, 3)});
  const std::string webp = webp_of(gradient(16, 16));
  const std::string jpeg = *jpeg_encode(without_alpha(gradient(16, 16)), 80);
  struct Case {
    const char* name;
    std::string data;
  };
  // Texts with zero bytes need the s suffix, or they would end at the first one and the icon would
  // be an empty string. The GIF without a frame keeps the 13 bytes of header and screen descriptor
  // and the 768 bytes of a 256-colour table, then closes with the ";" trailer.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>"},
      {"html_error_page", "<!DOCTYPE html><html><body>404 Not Found</body></html>"},
      {"bmp", "BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\1\0\0\0\1\0\0\0\1\0\x18\0"s},
      {"tiff", "II*\0\x08\0\0\0"s},
      {"ico", "\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0"s},
      {"png_signature_only", png.substr(0, 8)},
      {"png_cut_short", png.substr(0, png.size() / 2)},
      {"jpeg_signature_only", jpeg.substr(0, 3)},
      {"jpeg_header_only", jpeg.substr(0, 200)},
      {"gif_signature_only", gif.substr(0, 6)},
      {"gif_without_frame", gif.substr(0, 13 + 768) + ";"},
      {"webp_signature_only", webp.substr(0, 12)},
      {"webp_cut_short", webp.substr(0, webp.size() / 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(image_decode(c.data));
  }
}

TEST(ImageDecode, survives_pictures_cut_anywhere) {
  const RgbaPixels picture = gradient(20, 12);
  const std::vector<std::pair<const char*, std::string>> formats = {
      {"png", png_of(picture)},
      {"jpeg", *jpeg_encode(without_alpha(picture), 80)},
      {"gif", gif_of(20, 12, {gif_frame(0, 0, 20, 12, 40), gif_frame(2, 2, 4, 4, 90)})},
      {"webp", webp_of(picture)},
      {"webp_animation", webp_animation_of(20, 12, {{picture, 0, 0}, {solid(4, 4, {}), 2, 2}})},
  };
  for (const auto& [name, data] : formats) {
    SCOPED_TRACE(name);
    // The whole picture must decode first; otherwise the cuts below could be refused for some
    // other reason.
    ASSERT_TRUE(image_decode(data));
    // A cut picture decodes or is refused; read under the sanitizers, it never reads past its end.
    for (std::size_t length = 0; length < data.size(); ++length) {
      // The cut data is a string of its own, so the bytes after the cut are not there to be read
      // by mistake.
      const auto decoded = image_decode(std::string(data.substr(0, length)));
      if (decoded) {
        // A partly decoded picture must still have a buffer of full size, four bytes for each
        // pixel. Widening the width first keeps the product out of 32-bit arithmetic.
        EXPECT_EQ(decoded->bytes.size(), std::size_t{decoded->width} * decoded->height * 4);
      }
    }
  }
}

}  // namespace
}  // namespace zelto::linkpreview
