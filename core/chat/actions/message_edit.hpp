#pragma once
// Changing a message already on the server: a new text, or its deletion for everyone. A message
// of an encrypted chat changes through the end-to-end road and never through the plain API. Both
// answer nothing: the page learns the new state from the events of the applied change.

#include <boost/asio/awaitable.hpp>
#include <string>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"

namespace zelto::chat {

class CoreClient;

// The longest edited text, in code points after trimming.
inline constexpr std::size_t edit_max_code_points = 4000;

// Whether the chat state holds the message: a loaded timeline, a pinned list, a row's last
// message, the open thread's root or one of its loaded replies.
bool chat_message_loaded(CoreClient& client, const core::Uuid& message_id);

// Trimmed of white space, 1..4000 code points, else "message.too_long" with nothing sent.
// "message.not_found" for a plain chat's message the state does not hold. When it cannot be told
// whether the message is an encrypted chat's, nothing is sent and that failure is answered.
boost::asio::awaitable<core::CoreResult<void>> chat_edit(CoreClient& client, core::Uuid message_id,
                                                         std::string body);

// The person's own message of an encrypted chat (or one whose author cannot be told) is deleted
// through the end-to-end road; every other one through DELETE, then its loaded copies are shown
// deleted. A list refresh after the deletion that fails does not fail the command.
boost::asio::awaitable<core::CoreResult<void>> chat_delete(CoreClient& client,
                                                           core::Uuid message_id);

}  // namespace zelto::chat
