#pragma once
// A new poll in an encrypted chat: the question and the options go only as an encrypted message,
// so the server never sees them. Nothing is queued in the outbox; the page learns of the poll
// when it joins the chat state as a new message.

#include <memory>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::chat {
class CoreClient;
}

namespace zelto::e2e {

// The question and every option are trimmed of white space and blank options dropped, then
// checked (poll_validate) before anything else: a refused poll starts no chat's encryption. A
// direct chat is then encrypted first (its start's failure answered); a chat that is still not
// encrypted answers "poll.encrypted_only"; the engine's open, the token
// ("client.wrong_state") and the send answer their own failures. Once the server took the poll,
// the command succeeds: a copy that cannot be read back from the local history is logged and not
// shown, and never sent a second time.
boost::asio::awaitable<core::CoreResult<void>> e2e_chat_send_poll(
    chat::CoreClient& client, std::shared_ptr<E2eEngine> engine, core::Uuid chat_id,
    std::string question, std::vector<std::string> options, bool multi);

}  // namespace zelto::e2e
