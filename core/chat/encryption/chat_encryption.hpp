#pragma once
// What the client knows of a chat's encryption before anything of the chat leaves it. The chat
// list row and the details say so, and the account's local history says so for a chat whose
// messages were stored here encrypted. When the answer cannot be had (no account store, a
// failing read), it is an error, not a "no": a send, edit, forward or draft must then be refused
// rather than go out in the clear.

#include <optional>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/e2e_change.hpp"

namespace zelto::chat {

using core::Uuid;
class CoreClient;

// Known encrypted by the engine this run, or the row's or the details' flag, else whether the local
// history holds a message of the chat that is not hidden. A history found without one is not read
// again for the chat until the engine stores into it (`StoredHistoryAnswers`). Fails with
// "client.wrong_state" when no account is open and with "client.storage" when the history cannot
// be read.
boost::asio::awaitable<core::CoreResult<bool>> chat_known_encrypted(CoreClient& client,
                                                                    Uuid conversation_id);

// A direct chat whose encryption has not started: the row's kind is a direct chat, or, without
// such a row, the details' kind is; and `chat_known_encrypted` says no. A chat known from
// neither is not one. Fails as `chat_known_encrypted` does.
boost::asio::awaitable<core::CoreResult<bool>> e2e_chat_needs_start(CoreClient& client,
                                                                    Uuid conversation_id);

// Called before anything goes into a chat: a direct chat that needs it is started through the
// engine. The other person starting it at the same moment ("e2e.already_started") is joined
// through the encrypted sync, then the list is refreshed, whose error is the answer. Any other
// failure of the start is answered as it is, and nothing may then be sent.
boost::asio::awaitable<core::CoreResult<void>> e2e_chat_ensure_started(CoreClient& client,
                                                                       Uuid conversation_id);

// The chats the list marks as encrypted, in the list's own order.
std::vector<Uuid> e2e_chat_encrypted_ids(CoreClient& client);

// The encrypted chat that holds the message, if any: the local history's stored copy names its
// chat; else a copy in the loaded state (timelines, pinned lists, each row's last message, the
// open thread) of kind "encrypted" or in a chat known as encrypted. None for a message of a plain
// chat or one found nowhere. Fails as `chat_known_encrypted` does.
boost::asio::awaitable<core::CoreResult<std::optional<Uuid>>> e2e_chat_message_lookup(
    CoreClient& client, Uuid message_id);

// Whether the message was found (loaded state, else local history) and was sent by someone
// other than the signed-in person. Never fails: not found, one's own or no signed-in id is no.
boost::asio::awaitable<bool> e2e_chat_message_sender(CoreClient& client, Uuid message_id);

// Sends the change through the end-to-end engine's port, which then refreshes what the page shows
// of the message. Without an engine it fails with "e2e.unavailable" and nothing leaves the
// client.
boost::asio::awaitable<core::CoreResult<void>> e2e_send_change(CoreClient& client,
                                                               Uuid conversation_id,
                                                               Uuid message_id, E2eChange change);

}  // namespace zelto::chat
