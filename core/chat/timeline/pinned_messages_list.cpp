/*
 * Runs chat_load_pins, which stores the list but does not return it, then copies that list out of
 * the chat state under the lock. The copy's messages are completed with local content after the
 * lock is released, so the kept list is not altered.
 */
#include "core/chat/timeline/pinned_messages_list.hpp"

#include <utility>

#include "core/chat/client/core_client.hpp"
#include "core/chat/timeline/pinned_messages_load.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

asio::awaitable<core::CoreResult<std::vector<core::Message>>> chat_pins(CoreClient& client,
                                                                        Uuid conversation_id) {
  auto loading = chat_load_pins(client, conversation_id);
  auto loaded = co_await std::move(loading);
  if (!loaded) co_return core::fail(std::move(loaded).error());
  std::vector<core::Message> pins = client.chat().with([&](ChatState& state) {
    // Looked up afresh, because the state may have changed between the load's lock and this one.
    const auto it = state.history.pins.find(conversation_id);
    return it == state.history.pins.end() ? std::vector<core::Message>{} : it->second;
  });
  // The kept copies are the server's; the page sees encrypted ones filled, as in its events.
  for (core::Message& message : pins) {
    message = chat_complete_local_content(client, std::move(message));
  }
  co_return pins;
}

}  // namespace zelto::chat
