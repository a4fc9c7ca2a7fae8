#pragma once
// The typed requests of the server-side message search, one attachment's record, the photo of
// the user, a space or a chat, and removing a member from a space. Each sends one request with
// the session's token and hands back the reply or the error; none retries or changes any state.
//
// The client and token must outlive the operation (co_await it at once).

#include <optional>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "core/api/api_client.hpp"
#include "core/api/api_send.hpp"
#include "core/api/search_query.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/records/attachment.hpp"
#include "core/records/pages.hpp"
#include "core/records/photo_target.hpp"

namespace zelto::core {

// GET v1/search/messages with the query of api_search_query.
boost::asio::awaitable<CoreResult<MessageSearchResults>> api_search_messages(const ApiClient& api,
                                                                             std::string_view token,
                                                                             SearchQuery query);

// GET v1/attachments/{id}
boost::asio::awaitable<CoreResult<Attachment>> api_attachment_get(const ApiClient& api,
                                                                  std::string_view token,
                                                                  Uuid attachment_id);

// With an attachment: PUT v1/{target}/photo with {"attachment_id":"..."}; without one: DELETE
// v1/{target}/photo with no body. The answer may be any JSON value, but must be JSON.
boost::asio::awaitable<CoreResult<JsonText>> api_photo_set(const ApiClient& api,
                                                           std::string_view token,
                                                           PhotoTarget target,
                                                           std::optional<Uuid> attachment_id);

// DELETE v1/spaces/{id}/members/{user}; any 2xx answer succeeds, its body unread.
boost::asio::awaitable<CoreResult<void>> api_space_member_remove(const ApiClient& api,
                                                                 std::string_view token,
                                                                 Uuid space_id, Uuid user_id);

}  // namespace zelto::core
