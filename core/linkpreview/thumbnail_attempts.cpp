/*
 * Searches sizes in the outer loop and qualities in the inner one, so size is given up last: 320
 * pixels at quality 50 is preferred to 240 at 78.
 */
#include "core/linkpreview/thumbnail_attempts.hpp"

#include <array>
#include <cstdint>
#include <utility>

#include "core/linkpreview/area_scale.hpp"

namespace zelto::linkpreview {
namespace {

constexpr std::array<std::uint32_t, 3> target_sides = {320, 240, 160};
constexpr std::array<int, 3> jpeg_qualities = {78, 65, 50};

}  // namespace

std::optional<Thumbnail> thumbnail_attempts(const RgbPixels& picture,
                                            const ThumbnailEncoder& encode) {
  const PictureSize full{picture.width, picture.height};
  for (const std::uint32_t side : target_sides) {
    const PictureSize size = fit_within(full, side);
    // Every size is scaled from the full picture, never from a smaller attempt.
    std::optional<RgbPixels> scaled;
    // A picture that already fits is encoded directly, without a copy.
    if (size != full) scaled = area_scale(picture, size);
    const RgbPixels& candidate = scaled ? *scaled : picture;
    for (const int quality : jpeg_qualities) {
      auto jpeg = encode(candidate, quality);
      // A failed encoding ends the search, whereas one that is merely too large moves on to the
      // next quality.
      if (!jpeg) return std::nullopt;
      if (jpeg->size() <= thumbnail_max_bytes)
        return Thumbnail{std::move(*jpeg), static_cast<std::uint16_t>(candidate.width),
                         static_cast<std::uint16_t>(candidate.height)};
    }
  }
  return std::nullopt;
}

}  // namespace zelto::linkpreview
