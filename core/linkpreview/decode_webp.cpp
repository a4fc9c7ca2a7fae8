// WebP through libwebp's demuxer, which reads the canvas size and finds the first frame of an
// animation without decoding the others; a still picture is a single frame.

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "core/linkpreview/decode_limits.hpp"
#include "core/linkpreview/image_decode.hpp"

namespace zelto::linkpreview {
namespace {

struct DemuxDeleter {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
// The iterator itself lives on the caller's stack; only what libwebp attached to it is released.
struct IteratorRelease {
  void operator()(WebPIterator* frame) const { WebPDemuxReleaseIterator(frame); }
};

// Passes the buffer's full size along, so libwebp reports failure instead of writing past the end.
// The buffer must hold stride × frame height bytes.
bool decode_frame(const WebPIterator& frame, std::uint8_t* into, std::size_t stride) {
  const std::size_t size = stride * static_cast<std::size_t>(frame.height);
  return WebPDecodeRGBAInto(frame.fragment.bytes, frame.fragment.size, into, size,
                            static_cast<int>(stride)) != nullptr;
}

}  // namespace

std::optional<RgbaPixels> image_decode_webp(std::string_view data) {
  // Only points at the caller's bytes, which must stay alive as long as the demuxer.
  const WebPData whole{reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
  const std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemux(&whole));
  if (!demux) return std::nullopt;
  const std::uint32_t width = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
  const std::uint32_t height = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
  if (!decode_size_allowed(width, height)) return std::nullopt;

  WebPIterator frame{};
  // Frames count from 1; asking for 0 would give the last one.
  if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) return std::nullopt;
  // Declared after the demuxer so that it is destroyed before it, as libwebp requires.
  const std::unique_ptr<WebPIterator, IteratorRelease> release(&frame);
  if (frame.width <= 0 || frame.height <= 0) return std::nullopt;
  const auto frame_width = static_cast<std::uint32_t>(frame.width);
  const auto frame_height = static_cast<std::uint32_t>(frame.height);
  const auto left = static_cast<std::size_t>(std::max(frame.x_offset, 0));
  const auto top = static_cast<std::size_t>(std::max(frame.y_offset, 0));
  // Keeps each row copied below inside the canvas.
  if (left + frame_width > width || top + frame_height > height) return std::nullopt;

  RgbaPixels pixels{width, height, {}};
  const std::size_t canvas_stride = std::size_t{width} * 4;
  // A frame that covers the whole canvas is decoded in place and needs no second buffer.
  if (frame.x_offset == 0 && frame.y_offset == 0 && frame_width == width &&
      frame_height == height) {
    pixels.bytes.resize(canvas_stride * height);
    if (!decode_frame(frame, pixels.bytes.data(), canvas_stride)) return std::nullopt;
    return pixels;
  }

  // A smaller first frame is drawn onto a transparent canvas; both count against the memory.
  const std::uint64_t canvas_bytes = std::uint64_t{width} * height * 4;
  // An 8192 × 4096 canvas alone fills the 128 MiB, so although it passed the size check, a smaller
  // first frame on it is refused here.
  const std::uint64_t frame_bytes = std::uint64_t{frame_width} * frame_height * 4;
  if (canvas_bytes + frame_bytes > decode_max_buffer_bytes) return std::nullopt;
  const std::size_t frame_stride = std::size_t{frame_width} * 4;
  std::vector<std::uint8_t> frame_pixels(frame_stride * frame_height);
  if (!decode_frame(frame, frame_pixels.data(), frame_stride)) return std::nullopt;
  pixels.bytes.assign(canvas_stride * height, 0);
  for (std::size_t y = 0; y < frame_height; ++y) {
    // On a canvas 100 pixels wide, a frame at left 10, top 5 has its first row copied to byte 5 ×
    // 400 + 40 = 2040. Alpha is copied too, without blending.
    std::memcpy(&pixels.bytes[(top + y) * canvas_stride + left * 4],
                &frame_pixels[y * frame_stride], frame_stride);
  }
  return pixels;
}

}  // namespace zelto::linkpreview
