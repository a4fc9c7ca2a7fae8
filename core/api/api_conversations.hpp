#pragma once
// The typed requests of chats and their messages: history and thread pages, a chat's details
// and members, deleting a message, creating a chat and changing a scheduled message. Each sends
// one request with the session's token and hands back the reply or the error; none retries or
// touches the chat state.
//
// The client and token must outlive the operation (co_await it at once).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "core/api/api_client.hpp"
#include "core/api/history_cursor.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/records/conversation.hpp"
#include "core/records/new_conversation.hpp"
#include "core/records/pages.hpp"
#include "core/records/scheduled_message.hpp"
#include "core/records/scheduled_update.hpp"

namespace zelto::core {

// GET v1/conversations/{id}/messages?limit=..[&cursor pair]
boost::asio::awaitable<CoreResult<MessagePage>> api_messages_page(const ApiClient& api,
                                                                  std::string_view token,
                                                                  Uuid conversation_id,
                                                                  HistoryCursor cursor,
                                                                  std::uint32_t limit);

// GET v1/messages/{root}/thread, with the query of api_messages_page.
boost::asio::awaitable<CoreResult<ThreadPage>> api_thread_page(const ApiClient& api,
                                                               std::string_view token,
                                                               Uuid root_message_id,
                                                               HistoryCursor cursor,
                                                               std::uint32_t limit);

// GET v1/conversations/{id}
boost::asio::awaitable<CoreResult<Conversation>> api_conversation_get(const ApiClient& api,
                                                                      std::string_view token,
                                                                      Uuid conversation_id);

// GET v1/conversations/{id}/members with the query of a paged list (q when the search text is
// not blank, then cursor).
boost::asio::awaitable<CoreResult<Page<Member>>> api_conversation_members(
    const ApiClient& api, std::string_view token, Uuid conversation_id, std::string search,
    std::optional<std::string> cursor);

// DELETE v1/messages/{id}; any 2xx answer succeeds, its body unread.
boost::asio::awaitable<CoreResult<void>> api_message_delete(const ApiClient& api,
                                                            std::string_view token,
                                                            Uuid message_id);

// POST v1/conversations with the body of api_new_conversation_body.
boost::asio::awaitable<CoreResult<Conversation>> api_conversation_create(
    const ApiClient& api, std::string_view token, NewConversation conversation);

// PATCH v1/scheduled/{id} with the body of api_scheduled_update_body ("{}" when empty).
boost::asio::awaitable<CoreResult<ScheduledMessage>> api_scheduled_update(const ApiClient& api,
                                                                          std::string_view token,
                                                                          Uuid scheduled_id,
                                                                          ScheduledUpdate update);

}  // namespace zelto::core
