// GIF through giflib's record reader, which lets the first frame be read and the rest left
// alone. The frame is placed on the logical screen, transparent where it does not reach.

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "core/linkpreview/decode_limits.hpp"
#include "core/linkpreview/image_decode.hpp"

namespace zelto::linkpreview {
namespace {

// The data is borrowed and must outlive the reader. The position never passes the end, so the
// subtraction in read_from_memory cannot wrap.
struct MemorySource {
  std::string_view data;
  std::size_t read = 0;
};

// Called by giflib whenever it needs more bytes. Near the end it hands over what is left, and a
// count below the wanted one tells giflib that the data ran out.
int read_from_memory(GifFileType* gif, GifByteType* into, int wanted) {
  auto* source = static_cast<MemorySource*>(gif->UserData);
  const std::size_t count =
      std::min(static_cast<std::size_t>(std::max(wanted, 0)), source->data.size() - source->read);
  std::memcpy(into, source->data.data() + source->read, count);
  source->read += count;
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// Pixel indices are unsigned bytes, so this value matches none of them and every pixel is drawn.
constexpr int no_transparent_colour = -1;

// Reads the extensions before the first frame, keeping its transparent colour; false at the
// end of the file or on an error.
bool skip_to_first_frame(GifFileType* gif, int& transparent) {
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == IMAGE_DESC_RECORD_TYPE) return true;
    if (type != EXTENSION_RECORD_TYPE) return false;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    // The block starts with its own length byte, hence the payload at block + 1. With several
    // control blocks before the frame, the last one that parses decides the transparent colour.
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
      GraphicsControlBlock control{};
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
        transparent = control.TransparentColor;
    }
    // The remaining sub-blocks have to be read up to the null that ends them, or the next record
    // type would be taken from the middle of this extension.
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
  }
}

// The order in which an interlaced frame's rows arrive: four passes over the rows.
std::vector<int> row_order(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  // For height 10 the passes give rows 0 8, then 4, then 2 6, then 1 3 5 7 9, so each row appears
  // once.
  constexpr std::array<int, 4> first = {0, 4, 2, 1};
  constexpr std::array<int, 4> step = {8, 8, 4, 2};
  for (std::size_t pass = 0; pass < first.size(); ++pass) {
    for (int y = first[pass]; y < height; y += step[pass]) rows.push_back(y);
  }
  return rows;
}

}  // namespace

std::optional<RgbaPixels> image_decode_gif(std::string_view data) {
  MemorySource source{data};
  int error = 0;
  // Declared after the source it reads from, so it is closed first on every return path.
  const GifFile gif(DGifOpen(&source, read_from_memory, &error));
  if (!gif) return std::nullopt;
  // A negative screen side becomes 0, which decode_size_allowed refuses.
  const auto width = static_cast<std::uint32_t>(std::max(gif->SWidth, 0));
  const auto height = static_cast<std::uint32_t>(std::max(gif->SHeight, 0));
  if (!decode_size_allowed(width, height)) return std::nullopt;

  int transparent = no_transparent_colour;
  if (!skip_to_first_frame(gif.get(), transparent)) return std::nullopt;
  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return std::nullopt;
  const GifImageDesc& frame = gif->Image;
  // A frame's own colour table takes precedence over the one shared by the whole file.
  const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (colours == nullptr || frame.Width < 0 || frame.Height < 0) return std::nullopt;
  // The frame's size is independent of the screen's, so the check above does not bound the line
  // buffer or the row list.
  if (frame.Width > static_cast<int>(decode_max_side_pixels) ||
      frame.Height > static_cast<int>(decode_max_side_pixels))
    return std::nullopt;

  RgbaPixels pixels{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 0)};
  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
  for (const int y : row_order(frame.Height, frame.Interlace)) {
    // Rows are compressed as one stream, so a row that falls outside the screen must still be read
    // before it is skipped.
    if (frame.Width > 0 && DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR)
      return std::nullopt;
    // Widened before adding, so that a large offset cannot overflow int.
    const long long canvas_y = static_cast<long long>(frame.Top) + y;
    if (canvas_y < 0 || canvas_y >= height) continue;
    for (int x = 0; x < frame.Width; ++x) {
      const long long canvas_x = static_cast<long long>(frame.Left) + x;
      if (canvas_x < 0 || canvas_x >= width) continue;
      const int index = line[static_cast<std::size_t>(x)];
      // Leaves the zeros the canvas was filled with, that is, alpha 0.
      if (index == transparent) continue;
      std::uint8_t* out = &pixels.bytes[(static_cast<std::size_t>(canvas_y) * width +
                                         static_cast<std::size_t>(canvas_x)) *
                                        4];
      // An index past the colour table draws black, as browsers do.
      if (index < colours->ColorCount) {
        const GifColorType& colour = colours->Colors[index];
        out[0] = colour.Red;
        out[1] = colour.Green;
        out[2] = colour.Blue;
      }
      out[3] = 255;
    }
  }
  return pixels;
}

}  // namespace zelto::linkpreview
