#include "core/chat/spaces/members_page.hpp"

#include <utility>

#include "core/chat/client/core_client.hpp"
#include "core/net/config.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

boost::asio::awaitable<core::CoreResult<core::Page<core::Member>>> spaces_members_page(
    CoreClient& client, core::Uuid conversation_id, std::string_view search,
    std::optional<std::string> cursor) {
  // The cursor is the server's text: encoded as a query value, it cannot change the path.
  const core::QueryPairs query = core::api_page_query(search, cursor);
  std::string path = "v1/conversations/" + conversation_id.to_string() + "/members";
  if (!query.empty()) path += "?" + core::form_urlencode(query);
  co_return co_await core::chat_authorized_call<core::Page<core::Member>>(client.session(), "GET",
                                                                          path);
}

}  // namespace zelto::chat
