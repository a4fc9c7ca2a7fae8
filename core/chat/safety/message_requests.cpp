/*
 * Sends the answer to a message request and, once the server accepts it, brings the chat state in
 * line. Both public calls go through answer_request and return its error as it is, leaving the
 * state alone. On success one clears the request marks and the other hands the chat to
 * chat_forget_conversation.
 */
#include "core/chat/safety/message_requests.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/chat/list/chat_forget.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

asio::awaitable<core::CoreResult<void>> answer_request(CoreClient& client, Uuid conversation_id,
                                                       std::string_view answer) {
  // The answer goes into the path as it stands; both callers pass a fixed word.
  const std::string path =
      "v1/conversations/" + conversation_id.to_string() + "/request/" + std::string(answer);
  auto calling = core::chat_authorized_call<void>(client.session(), "POST", path);
  co_return co_await std::move(calling);
}

}  // namespace

asio::awaitable<core::CoreResult<void>> chat_accept_request(CoreClient& client,
                                                            Uuid conversation_id) {
  auto answering = answer_request(client, conversation_id, "accept");
  auto accepted = co_await std::move(answering);
  if (!accepted) co_return accepted;
  // Details and row are held apart and either may lack the chat, so each is looked up on its own.
  // The row is copied out so that the event is sent after the state access has ended.
  std::optional<core::ConversationSummary> row =
      client.chat().with([&](ChatState& state) -> std::optional<core::ConversationSummary> {
        if (auto details = state.list.details.find(conversation_id);
            details != state.list.details.end()) {
          details->second.request.reset();
        }
        auto found = state.list.conversations.find(conversation_id);
        if (found == state.list.conversations.end()) return std::nullopt;
        found->second.request.reset();
        return found->second;
      });
  if (row) chat_emit_client_event(client, events::Conversation{std::move(*row)});
  co_return core::CoreResult<void>{};
}

asio::awaitable<core::CoreResult<void>> chat_decline_request(CoreClient& client,
                                                             Uuid conversation_id) {
  auto answering = answer_request(client, conversation_id, "decline");
  auto declined = co_await std::move(answering);
  if (!declined) co_return declined;
  auto forgetting = chat_forget_conversation(client, conversation_id);
  co_await std::move(forgetting);
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::chat
