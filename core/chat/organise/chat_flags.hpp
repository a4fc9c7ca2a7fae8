#pragma once
// The person's unread mark and archive of a chat: the server keeps both in the chat's settings
// and answers the whole record, which the row then shows as it stands.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// PUT v1/conversations/{id}/unread {"unread"}. A failure changes nothing here.
boost::asio::awaitable<core::CoreResult<void>> chat_mark_unread(CoreClient& client,
                                                                Uuid conversation_id, bool unread);

// POST (on) or DELETE (off) v1/conversations/{id}/archive, no body.
boost::asio::awaitable<core::CoreResult<void>> chat_archive(CoreClient& client,
                                                            Uuid conversation_id, bool on);

}  // namespace zelto::chat
