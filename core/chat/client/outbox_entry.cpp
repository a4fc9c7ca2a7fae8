/*
 * Turns outgoing messages into the JSON the page receives; nothing here reads that form back. An
 * entry is written as one flat object whose state and attachments are objects of their own, with a
 * writer for each. The state variant becomes an object whose "kind" tells the page which
 * alternative is held.
 */
#include "core/chat/client/outbox_entry.hpp"

#include <type_traits>

namespace zelto::chat {

namespace json = core::json;

void write_json(json::Writer& writer, OutboxAttachmentKind kind) {
  writer.value(kind == OutboxAttachmentKind::voice ? "voice" : "file");
}

void write_json(json::Writer& writer, const OutboxAttachment& a) {
  writer.begin_object();
  writer.field("kind", a.kind);
  writer.field("filename", a.filename);
  writer.field("content_type", a.content_type);
  writer.field("size_bytes", a.size_bytes);
  writer.field("duration_ms", a.duration_ms);
  writer.field("sent_bytes", a.sent_bytes);
  writer.end_object();
}

void write_json(json::Writer& writer, const OutboxState& state) {
  writer.begin_object();
  // The branch is chosen at compile time for each alternative, so `s.code` is compiled only for
  // `OutboxFailed`. A new alternative that has no `code` would stop the build in the last branch
  // instead of being written as a failure.
  std::visit(
      [&](const auto& s) {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, OutboxUploading>) {
          writer.field("kind", "uploading");
        } else if constexpr (std::is_same_v<S, OutboxSending>) {
          writer.field("kind", "sending");
        } else if constexpr (std::is_same_v<S, OutboxWaiting>) {
          writer.field("kind", "waiting");
        } else {
          writer.field("kind", "failed");
          writer.field("code", s.code);
        }
      },
      state);
  writer.end_object();
}

// Keys are listed by hand, so a new member of `OutboxEntry` stays invisible to the page until it
// gets a line here.
void write_json(json::Writer& writer, const OutboxEntry& e) {
  writer.begin_object();
  writer.field("client_msg_id", e.client_msg_id);
  writer.field("conversation_id", e.conversation_id);
  writer.field("body", e.body);
  writer.field("reply_to_id", e.reply_to_id);
  writer.field("reply_quote", e.reply_quote);
  writer.field("silent", e.silent);
  writer.field("no_preview", e.no_preview);
  writer.field("send_at", e.send_at);
  writer.field("thread_root_id", e.thread_root_id);
  writer.field("also_in_chat", e.also_in_chat);
  writer.field("state", e.state);
  writer.field("attachment", e.attachment);
  writer.field("attachments", e.attachments);
  writer.field("sticker", e.sticker);
  writer.end_object();
}

}  // namespace zelto::chat
