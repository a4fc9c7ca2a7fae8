#pragma once
// Thumbnails made on the runtime's blocking pool, away from the io threads.

#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "core/linkpreview/thumbnail.hpp"
#include "core/runtime/runtime.hpp"

namespace zelto::linkpreview {

// linkpreview_thumbnail of `image` on the blocking pool; none also when it ends abnormally. It
// cannot be interrupted: a caller that stops waiting (cancelled, at its deadline) is not held,
// and the work runs to its end, its result dropped.
boost::asio::awaitable<std::optional<Thumbnail>> linkpreview_thumbnail_on_pool(
    core::Runtime& runtime, std::string image);

}  // namespace zelto::linkpreview
