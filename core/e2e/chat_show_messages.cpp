/*
 * Looks each changed message up in the chat state and emits an event for each place that holds it.
 * The three lookups are independent, so a message that is loaded, last in its chat and pinned
 * gives three events.
 */
#include "core/e2e/chat_show_messages.hpp"

#include <algorithm>

namespace zelto::e2e {

void e2e_chat_show_messages(chat::CoreClient& client,
                            const std::vector<std::pair<core::Uuid, core::Uuid>>& messages) {
  // Returns before the core lock is taken.
  if (messages.empty()) return;
  client.chat().with([&](chat::ChatState& state) {
    for (const auto& [chat_id, message_id] : messages) {
      if (const chat::Timeline* timeline = state.timelines.find(chat_id)) {
        // The timeline is keyed by sequence number, not by message id, so finding the message
        // takes a scan, which stops at the first match.
        for (const auto& [seq, message] : timeline->messages) {
          if (message.id != message_id) continue;
          chat::chat_emit_client_event(client,
                                       chat::Timelines::changed(chat_id, *timeline, {message}));
          break;
        }
      }
      const auto row = state.list.conversations.find(chat_id);
      if (row != state.list.conversations.end() && row->second.last_message &&
          row->second.last_message->id == message_id) {
        chat::chat_emit_client_event(client, chat::events::Conversation{row->second});
      }
      const auto pins = state.history.pins.find(chat_id);
      if (pins != state.history.pins.end() &&
          std::any_of(pins->second.begin(), pins->second.end(),
                      [&](const core::Message& pin) { return pin.id == message_id; })) {
        // The event carries the chat's whole pin list, not just the changed pin.
        chat::chat_emit_client_event(client, chat::events::Pins{chat_id, pins->second});
      }
    }
  });
}

}  // namespace zelto::e2e
