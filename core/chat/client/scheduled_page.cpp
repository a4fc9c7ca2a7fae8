/*
 * Writes a scheduled message as one flat object, field by field between a single begin and end.
 * The keys are spelled out here, so a member added to the record reaches the page only once it has
 * a line of its own, and renaming a key changes what the page receives.
 */
#include "core/chat/client/scheduled_page.hpp"

namespace zelto::chat {

void scheduled_message_page_write(core::json::Writer& writer, const core::ScheduledMessage& m) {
  writer.begin_object();
  writer.field("id", m.id);
  writer.field("conversation_id", m.conversation_id);
  writer.field("client_msg_id", m.client_msg_id);
  writer.field("kind", m.kind);
  writer.field("body", m.body);
  writer.field("reply_to_id", m.reply_to_id);
  writer.field("reply_quote", m.reply_quote);
  writer.field("attachments", m.attachments);
  writer.field("silent", m.silent);
  writer.field("link_preview", m.link_preview);
  writer.field("send_at", m.send_at);
  writer.field("hold", m.hold);
  writer.field("status", m.status);
  writer.field("failure_code", m.failure_code);
  writer.field("message_id", m.message_id);
  writer.field("created_at", m.created_at);
  writer.field("updated_at", m.updated_at);
  writer.field("thread_root_id", m.thread_root_id);
  writer.end_object();
}

}  // namespace zelto::chat
