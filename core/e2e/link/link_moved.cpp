/*
 * Opens the engine and answers with a copy of its progress, made inside `with`, so the caller
 * holds no reference into the engine.
 */
#include "core/e2e/link/link_moved.hpp"

#include <utility>

#include "core/e2e/engine_open.hpp"

namespace zelto::e2e {

boost::asio::awaitable<core::CoreResult<LinkProgress>> e2e_link_moved(
    std::shared_ptr<E2eEngine> engine) {
  auto opening = e2e_engine_open(std::move(engine));
  auto opened = co_await std::move(opening);
  if (!opened) co_return core::fail(std::move(opened).error());
  co_return (*opened)->link_progress.with([](const LinkProgress& progress) { return progress; });
}

}  // namespace zelto::e2e
