#pragma once
// A picture with transparency drawn over a white background, as the thumbnail shows it.

#include "core/linkpreview/pixels.hpp"

namespace zelto::linkpreview {

// Each channel c of a pixel with alpha a becomes floor((c × a + 255 × (255 − a)) / 255).
RgbPixels over_white(const RgbaPixels& picture);

}  // namespace zelto::linkpreview
