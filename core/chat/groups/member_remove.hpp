#pragma once
// Taking a member out of a chat, the signed-in person included: the server removes them, then
// either the chat is forgotten (the person left) or its details are reloaded and the encryption
// group is told that its members changed.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// DELETE v1/conversations/{id}/members/{user}. Fails only when the removal fails: after it the
// member is gone on the server, so a failed reload of the details is logged, and the encryption
// update is started all the same, lest the removed person's devices stay in the group.
boost::asio::awaitable<core::CoreResult<void>> chat_member_remove(CoreClient& client,
                                                                  Uuid conversation_id,
                                                                  Uuid user_id);

// The signed-in person leaves; "client.wrong_state", with nothing sent, while the chat state
// does not know who that is.
boost::asio::awaitable<core::CoreResult<void>> chat_leave(CoreClient& client, Uuid conversation_id);

}  // namespace zelto::chat
