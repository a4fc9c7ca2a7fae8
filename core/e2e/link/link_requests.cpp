/*
 * Fetches the person's link requests from the key service, as the whole list for the page or
 * narrowed to one that can still be answered, and writes a request as JSON. e2e_links opens the
 * engine and makes its own authorised call, while e2e_link_request_open takes a token and so suits
 * code already running inside such a call.
 */
#include "core/e2e/link/link_requests.hpp"

#include <utility>

#include "core/base/error_codes.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_open.hpp"

namespace zelto::e2e {

namespace {

// Owns its token, because the lambda that starts it is only lent one and this coroutine is
// suspended while the request runs.
boost::asio::awaitable<core::CoreResult<std::vector<Link>>> list_links(const core::ApiClient& api,
                                                                       base::SecretString token) {
  auto listing = api_e2e_links(api, token.view());
  auto listed = co_await std::move(listing);
  if (!listed) co_return core::fail(std::move(listed).error());
  co_return std::move(listed->items);
}

}  // namespace

boost::asio::awaitable<core::CoreResult<std::vector<Link>>> e2e_links(
    std::shared_ptr<E2eEngine> engine) {
  auto opening = e2e_engine_open(engine);
  if (auto opened = co_await std::move(opening); !opened) {
    co_return core::fail(std::move(opened).error());
  }
  // The engine pointer is held by value in this coroutine, which keeps the reference valid across
  // the wait below.
  const core::ApiClient& api = engine->api();
  auto start = [&api](const base::SecretString& token) { return list_links(api, token.clone()); };
  auto listing = e2e_authorised(engine->session(), std::move(start));
  co_return co_await std::move(listing);
}

boost::asio::awaitable<core::CoreResult<Link>> e2e_link_request_open(const core::ApiClient& api,
                                                                     std::string_view token,
                                                                     core::Uuid link_id) {
  auto listing = api_e2e_links(api, token);
  auto listed = co_await std::move(listing);
  if (!listed) co_return core::fail(std::move(listed).error());
  for (Link& link : listed->items) {
    if (link.id != link_id) continue;
    // An answered request ends the search with the same error as a missing one; entries after it
    // are not looked at.
    if (link.answered) break;
    co_return std::move(link);
  }
  co_return core::fail(core::err_from_code(core::codes::e2e_link_not_found));
}

void write_json(core::json::Writer& w, const Link& link) {
  w.begin_object();
  w.field("id", link.id);
  w.field("new_device_id", link.new_device_id);
  w.field("device_name", link.device_name);
  w.field("platform", link.platform);
  w.field("answered", link.answered);
  w.field("created_at", link.created_at);
  w.field("expires_at", link.expires_at);
  w.end_object();
}

}  // namespace zelto::e2e
