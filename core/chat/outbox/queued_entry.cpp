/*
 * Builds an outbox entry from a message's ids, body, options and starting state. It queues nothing
 * itself; the caller adds the result to the outbox.
 */
#include "core/chat/outbox/queued_entry.hpp"

#include <utility>

namespace zelto::chat {

OutboxEntry outbox_queued_entry(core::Uuid conversation_id, core::Uuid client_msg_id,
                                std::string body, SendOptions options, OutboxState state) {
  // Attachments and stickers are not set here and keep their defaults, so a caller queueing files
  // must fill them in afterwards.
  OutboxEntry entry;
  entry.client_msg_id = client_msg_id;
  entry.conversation_id = conversation_id;
  entry.body = std::move(body);
  entry.reply_to_id = options.reply_to_id;
  entry.reply_quote = std::move(options.reply_quote);
  entry.silent = options.silent;
  entry.no_preview = options.no_preview;
  entry.send_at = std::move(options.send_at);
  entry.thread_root_id = options.thread_root_id;
  entry.also_in_chat = options.also_in_chat;
  entry.link_preview = std::move(options.link_preview);
  entry.state = std::move(state);
  return entry;
}

}  // namespace zelto::chat
