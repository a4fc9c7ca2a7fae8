#include "core/chat/files/send_ready.hpp"

#include <optional>

#include "core/chat/outbox/send_pending.hpp"

namespace zelto::chat {

boost::asio::awaitable<void> files_send_ready(CoreClient& client, Uuid conversation_id) {
  for (;;) {
    const std::optional<Uuid> chosen = client.chat().with([&](ChatState& s) -> std::optional<Uuid> {
      for (const OutboxEntry& entry : s.outbox.entries()) {
        if (entry.conversation_id != conversation_id || !entry.attachment) continue;
        MessageUploads* record = s.outbox.uploads_of(entry.client_msg_id);
        if (record == nullptr) continue;
        if (std::holds_alternative<OutboxUploading>(entry.state)) return std::nullopt;
        if (!std::holds_alternative<OutboxSending>(entry.state)) continue;
        // A send under way (this pass's or a retry's) settles the entry itself: choosing it again
        // would return at once and spin.
        if (record->sending || s.outbox.sending(entry.client_msg_id)) return std::nullopt;
        if (record->ready) {
          record->sending = true;
          return entry.client_msg_id;
        }
      }
      return std::nullopt;
    });
    if (!chosen) co_return;
    // It settles its own failures on the entry.
    auto sending = chat_send_pending_settled(client, *chosen);
    co_await std::move(sending);
    client.chat().with([&](ChatState& s) {
      if (MessageUploads* record = s.outbox.uploads_of(*chosen)) record->sending = false;
    });
  }
}

}  // namespace zelto::chat
