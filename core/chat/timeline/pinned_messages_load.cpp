/*
 * Fetches the pins, fills each message's edit deadline, then stores and emits the list in one step
 * under the core lock. The request is awaited before the lock is taken, so a failed answer returns
 * without touching the state.
 */
#include "core/chat/timeline/pinned_messages_load.hpp"

#include <string>
#include <utility>
#include <vector>

#include "core/chat/client/core_client.hpp"
#include "core/chat/client/message_editable.hpp"
#include "core/records/pages.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

asio::awaitable<core::CoreResult<void>> chat_load_pins(CoreClient& client, Uuid conversation_id) {
  const std::string path = "v1/conversations/" + conversation_id.to_string() + "/pins";
  auto answer = co_await core::chat_authorized_call<core::Items<core::Message>>(client.session(),
                                                                                "GET", path);
  if (!answer) co_return fail(std::move(answer).error());
  std::vector<core::Message> items = std::move(answer).value().items;

  client.chat().with([&](ChatState& state) {
    for (core::Message& message : items) {
      message =
          message_fill_editable_until(std::move(message), state.me_id, state.edit_window_seconds);
    }
    // Stored as a copy first, because the next line moves `items` into the event; in the other
    // order an emptied list would be kept.
    state.history.pins.insert_or_assign(conversation_id, items);
    chat_emit_client_event(client, events::Pins{conversation_id, std::move(items)});
  });
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::chat
