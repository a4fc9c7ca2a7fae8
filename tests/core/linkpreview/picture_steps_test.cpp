// The steps between decoding and encoding: drawing over white, fitting and area averaging.

#include <gtest/gtest.h>

#include "core/linkpreview/area_scale.hpp"
#include "core/linkpreview/decode_limits.hpp"
#include "core/linkpreview/over_white.hpp"

namespace zelto::linkpreview {
namespace {

TEST(OverWhite, blends_each_channel_over_white_rounding_down) {
  struct Case {
    std::vector<std::uint8_t> rgba;
    std::vector<std::uint8_t> rgb;
  };
  const std::vector<Case> cases = {
      {{255, 0, 0, 128}, {255, 127, 127}}, {{10, 20, 30, 255}, {10, 20, 30}},
      {{10, 20, 30, 0}, {255, 255, 255}},  {{0, 0, 0, 1}, {254, 254, 254}},
      {{0, 100, 255, 254}, {1, 100, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.rgba));
    EXPECT_EQ(over_white({1, 1, c.rgba}).bytes, c.rgb);
  }
}

TEST(FitWithin, keeps_the_aspect_ratio_with_the_longest_side_at_the_target) {
  struct Case {
    PictureSize size;
    std::uint32_t side;
    PictureSize fitted;
  };
  const std::vector<Case> cases = {
      {{100, 50}, 320, {100, 50}},    {{320, 320}, 320, {320, 320}}, {{1200, 600}, 320, {320, 160}},
      {{600, 1200}, 320, {160, 320}}, {{3, 1000}, 320, {1, 320}},    {{8192, 1}, 320, {320, 1}},
      {{1000, 3}, 160, {160, 1}},     {{4, 1}, 2, {2, 1}},           {{16, 3}, 8, {8, 2}},
      {{16, 5}, 8, {8, 3}},           {{640, 479}, 240, {240, 180}}, {{321, 100}, 320, {320, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height << " in " << c.side);
    const auto fitted = fit_within(c.size, c.side);
    EXPECT_EQ(fitted.width, c.fitted.width);
    EXPECT_EQ(fitted.height, c.fitted.height);
  }
}

TEST(AreaScale, averages_the_covered_area_counting_partial_pixels_by_their_share) {
  // Three columns into two: each new pixel covers one and a half source pixels.
  const RgbPixels row{3, 1, {0, 30, 60, 90, 120, 150, 180, 210, 240}};
  EXPECT_EQ(area_scale(row, {2, 1}).bytes, (std::vector<std::uint8_t>{30, 60, 90, 150, 180, 210}));
  // Two by two into one, the half rounding up.
  const RgbPixels square{2, 2, {0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 254}};
  EXPECT_EQ(area_scale(square, {1, 1}).bytes, (std::vector<std::uint8_t>{128, 128, 127}));
  // Both directions at once, by different ratios: every pixel of a flat picture stays.
  RgbPixels flat{7, 5, std::vector<std::uint8_t>(7 * 5 * 3, 77)};
  const auto shrunk = area_scale(flat, {3, 2});
  EXPECT_EQ(shrunk.width, 3u);
  EXPECT_EQ(shrunk.height, 2u);
  EXPECT_EQ(shrunk.bytes, std::vector<std::uint8_t>(3 * 2 * 3, 77));
  // Rows and columns are not swapped: a tall picture keeps its top at the top.
  const RgbPixels column{1, 4, {0, 0, 0, 0, 0, 0, 200, 200, 200, 200, 200, 200}};
  EXPECT_EQ(area_scale(column, {1, 2}).bytes, (std::vector<std::uint8_t>{0, 0, 0, 200, 200, 200}));
}

TEST(DecodeLimits, allow_8192_pixels_a_side_and_128_mib_of_rgba) {
  struct Case {
    std::uint32_t width, height, buffers;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {1, 1, 1, true},       {8192, 1, 1, true},     {1, 8192, 1, true},     {8193, 1, 1, false},
      {1, 8193, 1, false},   {9000, 10, 1, false},   {0, 10, 1, false},      {10, 0, 1, false},
      {8192, 4096, 1, true}, {8192, 4097, 1, false}, {4097, 8192, 1, false}, {8192, 8192, 1, false},
      {4096, 4096, 2, true}, {4096, 4097, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " x" << c.buffers);
    EXPECT_EQ(decode_size_allowed(c.width, c.height, c.buffers), c.allowed);
  }
}

}  // namespace
}  // namespace zelto::linkpreview
