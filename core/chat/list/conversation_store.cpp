/*
 * Sends a change and feeds its answer straight into the store function, which fills the members,
 * replaces the details, emits them and awaits a logged list refresh. An error returns before the
 * store, so a refused change alters neither the details nor the page.
 */
#include "core/chat/list/conversation_store.hpp"

#include <utility>

#include "core/chat/list/list_refresh.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

boost::asio::awaitable<Uuid> chat_store_conversation(CoreClient& client,
                                                     core::Conversation conversation) {
  auto filling =
      client.ports().large_chat_members->load_large_members(client, std::move(conversation));
  conversation = co_await std::move(filling);
  // Read after the filling, which hands the record back, and copied because the record is moved
  // into the event before the id is answered.
  const Uuid id = conversation.id;
  client.chat().with(
      [&](ChatState& state) { state.list.details.insert_or_assign(id, conversation); });
  chat_emit_client_event(client, events::Details{std::move(conversation)});
  auto refreshing = chat_refresh_list_logged(client, "could not refresh the chat list");
  co_await std::move(refreshing);
  co_return id;
}

boost::asio::awaitable<core::CoreResult<void>> chat_change_and_store(
    CoreClient& client, std::string_view method, std::string path,
    std::optional<std::string> json_body) {
  auto calling = core::chat_authorized_call<core::Conversation>(client.session(), method, path,
                                                                std::move(json_body));
  auto answer = co_await std::move(calling);
  if (!answer) co_return core::fail(std::move(answer).error());
  auto storing = chat_store_conversation(client, std::move(answer).value());
  co_await std::move(storing);
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::chat
