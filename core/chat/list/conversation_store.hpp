#pragma once
// Keeping the chat record a change on the server answered with: a large chat's members
// completed, the details replaced under the record's own id, the page told, the list refreshed.
// The same store serves every command whose answer is the whole chat.

#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/records/conversation.hpp"

namespace zelto::chat {

// Answers the record's id. The change is made on the server already, so a failed list refresh
// is logged and not passed on: the person would otherwise make it a second time. Takes the core
// lock itself, only to store the details.
boost::asio::awaitable<Uuid> chat_store_conversation(CoreClient& client,
                                                     core::Conversation conversation);

// One authorised request whose answer is the whole chat, stored by chat_store_conversation.
// Fails only when the request does.
boost::asio::awaitable<core::CoreResult<void>> chat_change_and_store(
    CoreClient& client, std::string_view method, std::string path,
    std::optional<std::string> json_body);

}  // namespace zelto::chat
