/*
 * Changes the row in place and emits it in the same locked step, so the event matches what was
 * stored.
 */
#include "core/chat/list/settings_apply.hpp"

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

void chat_apply_settings(CoreClient& client, const Uuid& conversation_id,
                         const core::ChatSettings& settings) {
  const auto now = client.session().clock().now();
  client.chat().with([&](ChatState& state) {
    auto row = state.list.conversations.find(conversation_id);
    if (row == state.list.conversations.end()) return;
    // Worked out once against the session's clock; nothing here clears it when `muted_until`
    // passes.
    row->second.muted = time_is_future(settings.muted_until, now);
    row->second.settings = settings;
    chat_emit_client_event(client, events::Conversation{row->second});
  });
}

}  // namespace zelto::chat
