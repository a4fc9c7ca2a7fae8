#pragma once
// Fetching one page of the thread list, of one chat or of every chat of the account.

#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/threads/thread_list_record.hpp"

namespace zelto::chat {

class CoreClient;

// GET v1/conversations/{id}/threads (v1/me/threads without a chat) with `cursor` when given and
// then `unread_only=true` when asked. On success every card's following flag is noted, a later
// card of the same root winning, and the page comes back as received; a failure notes nothing.
boost::asio::awaitable<core::CoreResult<ThreadList>> chat_threads(
    CoreClient& client, std::optional<core::Uuid> conversation_id,
    std::optional<std::string> cursor, bool unread_only);

}  // namespace zelto::chat
