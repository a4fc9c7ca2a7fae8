#pragma once
// What the page does to scheduled messages: load a chat's list, move one to another time, change
// its text, cancel it, or send it at once. Each answers nothing; the lists reach the page in
// `scheduled` events.

#include <string>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"

namespace zelto::chat {

class CoreClient;

// Loads the chat's list (scheduled_list_api).
boost::asio::awaitable<core::CoreResult<void>> chat_scheduled(CoreClient& client,
                                                              core::Uuid conversation_id);

// PATCH v1/scheduled/{id} {"send_at"}, the time passed on unchecked; the answer is merged in.
boost::asio::awaitable<core::CoreResult<void>> chat_reschedule(CoreClient& client,
                                                               core::Uuid scheduled_id,
                                                               std::string send_at);

// PATCH v1/scheduled/{id} {"body"} with the trimmed text, refused with "message.too_long" above
// the message length before anything is sent; the answer is merged in.
boost::asio::awaitable<core::CoreResult<void>> chat_edit_scheduled(CoreClient& client,
                                                                   core::Uuid scheduled_id,
                                                                   std::string body);

// DELETE v1/scheduled/{id}. The message leaves its list on success, and also when the server
// answers that it is not there or already sent (the answer is still that refusal).
boost::asio::awaitable<core::CoreResult<void>> chat_cancel_scheduled(CoreClient& client,
                                                                     core::Uuid scheduled_id);

// POST v1/scheduled/{id}/send: the message leaves its list, then the sent message joins the chat.
boost::asio::awaitable<core::CoreResult<void>> chat_send_scheduled_now(CoreClient& client,
                                                                       core::Uuid scheduled_id);

}  // namespace zelto::chat
