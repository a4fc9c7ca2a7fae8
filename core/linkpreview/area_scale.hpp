#pragma once
// Shrinking a picture by area averaging: each new pixel is the mean of the source area it
// covers, partly covered source pixels counting by the fraction covered.

#include <cstdint>

#include "core/linkpreview/pixels.hpp"

namespace zelto::linkpreview {

struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The size within `side` × `side` that keeps the aspect ratio: the longer side becomes `side`,
// the other is rounded to the nearest pixel (halves up) and is at least 1. A picture that
// already fits keeps its size.
PictureSize fit_within(PictureSize size, std::uint32_t side);

// `picture` shrunk to `size`, which is at most its own in both directions.
RgbPixels area_scale(const RgbPixels& picture, PictureSize size);

}  // namespace zelto::linkpreview
