#pragma once
// The engine's side of the chat port's change of a message in an encrypted chat: the chat's
// change sent as an encrypted one, and, once it went out, a deletion applied to the loaded
// timelines. The port then shows again what this answers, from the local history.

#include <memory>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/e2e_change.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::chat {
class CoreClient;
}

namespace zelto::e2e {

// (chat, message) to show again: an edit's or a reaction's target; nothing after a deletion.
// Fails as e2e_send_change does, the page then left as it was.
boost::asio::awaitable<core::CoreResult<std::vector<std::pair<core::Uuid, core::Uuid>>>>
e2e_chat_send_change(chat::CoreClient& client, std::shared_ptr<E2eEngine> engine,
                     core::Uuid chat_id, core::Uuid target, chat::E2eChange change);

}  // namespace zelto::e2e
