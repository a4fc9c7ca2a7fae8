#pragma once
// The member user ids of a chat as the server lists them, for the roster of its group: from the
// chat's details, or, for a large chat, page by page from its member list. Needs no engine.

#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/api/api_client.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"

namespace zelto::e2e {

// In the server's order, duplicates kept. A failing page fails the whole list.
boost::asio::awaitable<core::CoreResult<std::vector<core::Uuid>>> e2e_chat_member_ids(
    const core::ApiClient& api, std::string_view token, core::Uuid chat_id);

}  // namespace zelto::e2e
