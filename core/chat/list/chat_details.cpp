/*
 * Fetches one chat, has two ports work on it, and only then stores and emits it. The record is
 * moved through the member filling and back, copied into the state under the core lock, and at
 * last moved into the event, so both get the same contents.
 */
#include "core/chat/list/chat_details.hpp"

#include <string>
#include <utility>

#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

asio::awaitable<core::CoreResult<void>> chat_refresh_details(CoreClient& client,
                                                             Uuid conversation_id) {
  const std::string path = "v1/conversations/" + conversation_id.to_string();
  auto answer =
      co_await core::chat_authorized_call<core::Conversation>(client.session(), "GET", path);
  if (!answer) co_return fail(std::move(answer).error());
  core::Conversation conversation = std::move(answer).value();

  auto filling =
      client.ports().large_chat_members->load_large_members(client, std::move(conversation));
  conversation = co_await std::move(filling);
  // Awaited before the details are stored, so the cleared position has been passed on by the time
  // the page hears of them.
  auto clearing =
      client.ports().history->apply_cleared(client, conversation_id, conversation.cleared_seq);
  co_await std::move(clearing);

  // Keyed by the record's own id, so the map's key always names what it holds.
  client.chat().with([&](ChatState& state) {
    state.list.details.insert_or_assign(conversation.id, conversation);
  });
  chat_emit_client_event(client, events::Details{std::move(conversation)});
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::chat
