#include "core/linkpreview/area_scale.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zelto::linkpreview {
namespace {

// One source pixel's share of a new pixel along one axis. Lengths are counted in units of
// 1/new-size of a source pixel, so every share is a whole number and the mean is exact.
struct Tap {
  std::uint32_t source;
  std::uint64_t weight;
};

std::vector<std::vector<Tap>> axis_taps(std::uint32_t source_size, std::uint32_t new_size) {
  std::vector<std::vector<Tap>> taps(new_size);
  for (std::uint64_t d = 0; d < new_size; ++d) {
    const std::uint64_t begin = d * source_size;
    const std::uint64_t end = begin + source_size;
    for (std::uint64_t i = begin / new_size; i * new_size < end; ++i) {
      const std::uint64_t covered =
          std::min(end, (i + 1) * new_size) - std::max(begin, i * new_size);
      taps[d].push_back({static_cast<std::uint32_t>(i), covered});
    }
  }
  return taps;
}

}  // namespace

PictureSize fit_within(PictureSize size, std::uint32_t side) {
  const std::uint64_t longest = std::max(size.width, size.height);
  if (longest <= side) return size;
  const auto scaled = [&](std::uint64_t length) {
    // length × side / longest rounded half up, in integers.
    const std::uint64_t rounded = (2 * length * side + longest) / (2 * longest);
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(rounded, 1));
  };
  return {scaled(size.width), scaled(size.height)};
}

RgbPixels area_scale(const RgbPixels& picture, PictureSize size) {
  const auto columns = axis_taps(picture.width, size.width);
  const auto rows = axis_taps(picture.height, size.height);
  // Each axis's shares of one new pixel add up to the source size along that axis.
  const std::uint64_t whole = std::uint64_t{picture.width} * picture.height;
  RgbPixels out{size.width, size.height,
                std::vector<std::uint8_t>(std::size_t{size.width} * size.height * 3)};
  std::vector<std::uint64_t> sums(std::size_t{size.width} * 3);
  for (std::uint32_t y = 0; y < size.height; ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    for (const Tap& row : rows[y]) {
      const std::uint8_t* line = &picture.bytes[std::size_t{row.source} * picture.width * 3];
      for (std::uint32_t x = 0; x < size.width; ++x) {
        for (const Tap& column : columns[x]) {
          const std::uint64_t weight = row.weight * column.weight;
          const std::uint8_t* pixel = line + std::size_t{column.source} * 3;
          for (std::size_t c = 0; c < 3; ++c) sums[std::size_t{x} * 3 + c] += weight * pixel[c];
        }
      }
    }
    std::uint8_t* out_line = &out.bytes[std::size_t{y} * size.width * 3];
    for (std::size_t i = 0; i < sums.size(); ++i)
      out_line[i] = static_cast<std::uint8_t>((sums[i] + whole / 2) / whole);
  }
  return out;
}

}  // namespace zelto::linkpreview
