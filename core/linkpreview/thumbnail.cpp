#include "core/linkpreview/thumbnail.hpp"

#include <new>
#include <utility>

#include "core/linkpreview/image_decode.hpp"
#include "core/linkpreview/jpeg_encode.hpp"
#include "core/linkpreview/over_white.hpp"
#include "core/linkpreview/thumbnail_attempts.hpp"

namespace zelto::linkpreview {
namespace {

boost::asio::awaitable<std::optional<Thumbnail>> thumbnail_task(core::Runtime& runtime,
                                                                std::string image) {
  auto job = [image = std::move(image)]() -> std::optional<Thumbnail> {
    try {
      return linkpreview_thumbnail(image);
    } catch (const std::bad_alloc&) {
      return std::nullopt;
    }
  };
  co_return co_await runtime.run_blocking(std::move(job));
}

}  // namespace

std::optional<Thumbnail> linkpreview_thumbnail(std::string_view image) {
  std::optional<RgbPixels> picture;
  {
    const auto decoded = image_decode(image);
    if (!decoded) return std::nullopt;
    picture = over_white(*decoded);
  }  // the RGBA picture is freed before any scaling
  return thumbnail_attempts(*picture, jpeg_encode);
}

boost::asio::awaitable<std::optional<Thumbnail>> linkpreview_thumbnail_on_pool(
    core::Runtime& runtime, std::string image) {
  // A task of its own does the waiting, so that a caller that stops waiting (at its deadline)
  // is not held until the picture is done.
  auto handle = runtime.spawn(thumbnail_task(runtime, std::move(image)));
  auto joined = co_await handle.join();
  if (!joined) co_return std::nullopt;
  co_return std::move(*joined);
}

}  // namespace zelto::linkpreview
