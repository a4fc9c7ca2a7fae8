/*
 * Gets the chat from the server, stores its details and notes in the same locked step whether the
 * list has a row for it. Only a missing row costs a list refresh, which is awaited so that the id
 * is answered after the server's list has been taken over.
 */
#include "core/chat/list/saved_chat.hpp"

#include <utility>

#include "core/chat/list/list_refresh.hpp"
#include "core/records/conversation.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

asio::awaitable<core::CoreResult<Uuid>> chat_saved(CoreClient& client) {
  auto answer = co_await core::chat_authorized_call<core::Conversation>(client.session(), "GET",
                                                                        "v1/me/saved");
  if (!answer) co_return fail(std::move(answer).error());
  core::Conversation conversation = std::move(answer).value();
  // Copied out because the record is moved into the event below.
  const Uuid id = conversation.id;

  const bool listed = client.chat().with([&](ChatState& state) {
    state.list.details.insert_or_assign(id, conversation);
    return state.list.conversations.contains(id);
  });
  chat_emit_client_event(client, events::Details{std::move(conversation)});

  if (!listed) {
    auto refreshing = chat_refresh_list(client);
    auto refreshed = co_await std::move(refreshing);
    if (!refreshed) co_return fail(std::move(refreshed).error());
  }
  co_return id;
}

}  // namespace zelto::chat
