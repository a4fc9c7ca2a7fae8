#pragma once
// What follows a change to a space on the server: the space list, then the chat list (a space's
// channels are chats), each fetched again and announced.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"

namespace zelto::chat {

class CoreClient;

// spaces_fetch_list, then, only when it succeeded, chat_refresh_list; the first failure.
boost::asio::awaitable<core::CoreResult<void>> spaces_refresh_all(CoreClient& client);

// After a change the server accepted: the change stands, so a failed refresh is logged ("could
// not refresh the spaces") and not passed on, or the person would make it a second time.
// `with_chats` false refreshes the space list only.
boost::asio::awaitable<void> spaces_refresh_after_change(CoreClient& client, bool with_chats);

}  // namespace zelto::chat
