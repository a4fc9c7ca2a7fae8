#pragma once
// One page of a chat's member list from the server, found by a search text and the cursor the
// page before handed out.

#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/records/member.hpp"
#include "core/records/pages.hpp"

namespace zelto::chat {

class CoreClient;

// GET v1/conversations/{id}/members through the authorised call: `q` only when `search` is not
// blank (sent untrimmed), then `cursor` whenever one is given. Nothing is stored.
boost::asio::awaitable<core::CoreResult<core::Page<core::Member>>> spaces_members_page(
    CoreClient& client, core::Uuid conversation_id, std::string_view search,
    std::optional<std::string> cursor);

}  // namespace zelto::chat
