/*
 * Merges one copy of a message into the chat's kept pin list by id, then emits the list as it now
 * stands. It never creates a list: one built here would pass a single message off as the chat's
 * whole set of pins.
 */
#include "core/chat/timeline/pinned_messages_apply.hpp"

#include <algorithm>

namespace zelto::chat {

void chat_pins_apply_message(CoreClient& client, ChatState& state, const core::Message& message) {
  const auto list_it = state.history.pins.find(message.conversation_id);
  if (list_it == state.history.pins.end()) return;
  std::vector<core::Message>& list = list_it->second;
  const bool stays_pinned = message.pinned_at && !message.deleted_at;

  const auto held = std::find_if(list.begin(), list.end(),
                                 [&](const core::Message& m) { return m.id == message.id; });
  if (held != list.end()) {
    // An equal `rev` passes, so a copy of the same revision replaces the entry and is emitted
    // again.
    if (message.rev < held->rev) return;
    if (stays_pinned) {
      *held = message;
    } else {
      list.erase(held);
    }
  } else {
    if (!stays_pinned) return;
    list.push_back(message);
    if (list.size() > 1) {
      // RFC 3339 texts compare byte by byte; a message without a pin time goes last.
      std::stable_sort(list.begin(), list.end(),
                       [](const core::Message& a, const core::Message& b) {
                         // Two messages without a pin time compare as equal, which keeps the
                         // ordering valid and lets the stable sort leave them in place.
                         if (!a.pinned_at || !b.pinned_at)
                           return a.pinned_at.has_value() && !b.pinned_at;
                         return *a.pinned_at > *b.pinned_at;
                       });
    }
  }

  events::Pins event;
  event.conversation_id = message.conversation_id;
  event.items = list;
  chat_emit_client_event(client, std::move(event));
}

}  // namespace zelto::chat
