#include "core/linkpreview/thumbnail_on_pool.hpp"

#include <exception>
#include <utility>

namespace zelto::linkpreview {
namespace {

boost::asio::awaitable<std::optional<Thumbnail>> thumbnail_task(core::Runtime& runtime,
                                                                std::string image) {
  auto job = [image = std::move(image)]() -> std::optional<Thumbnail> {
    try {
      return linkpreview_thumbnail(image);
    } catch (const std::exception&) {  // out of memory, above all
      return std::nullopt;
    }
  };
  co_return co_await runtime.run_blocking(std::move(job));
}

}  // namespace

boost::asio::awaitable<std::optional<Thumbnail>> linkpreview_thumbnail_on_pool(
    core::Runtime& runtime, std::string image) {
  // The blocking work is awaited by a task of its own: a cancelled join ends at once, where a
  // cancelled run_blocking would wait for the work to end.
  auto handle = runtime.spawn(thumbnail_task(runtime, std::move(image)));
  auto joined = co_await handle.join();
  if (!joined) co_return std::nullopt;
  co_return std::move(*joined);
}

}  // namespace zelto::linkpreview
