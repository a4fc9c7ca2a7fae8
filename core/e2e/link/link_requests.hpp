#pragma once
// The link requests that wait at the key service for a device of this person to approve them,
// listed for the page as the service sent them.

#include <memory>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/link_relay.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::e2e {

// In the service's order, nothing filtered or added. The engine is opened (its failure is the
// answer) but not locked; "client.wrong_state" without a token; the request under the
// authorised-call rule.
boost::asio::awaitable<core::CoreResult<std::vector<Link>>> e2e_links(
    std::shared_ptr<E2eEngine> engine);

// The first listed request of this id whose start no device has answered yet, else
// "e2e.link_not_found": the new device takes only the first answer, so answering again would
// only break the link in progress. A failed listing as it came.
boost::asio::awaitable<core::CoreResult<Link>> e2e_link_request_open(const core::ApiClient& api,
                                                                     std::string_view token,
                                                                     core::Uuid link_id);

// The page's record: id, new_device_id, device_name, platform, answered, created_at, expires_at,
// in this order, the texts as the service sent them.
void write_json(core::json::Writer& w, const Link& link);

}  // namespace zelto::e2e
