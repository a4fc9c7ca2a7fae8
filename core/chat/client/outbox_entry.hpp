#pragma once
// One outgoing message, kept from the moment the user sends it until the server's copy arrives,
// and its page form (the items of the "pending" event).

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/chat/client/send_options.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/sticker.hpp"

namespace zelto::chat {

enum class OutboxAttachmentKind : std::uint8_t { file, voice };

struct OutboxAttachment {
  OutboxAttachmentKind kind = OutboxAttachmentKind::file;
  std::string filename;
  std::string content_type;
  std::uint64_t size_bytes = 0;
  std::optional<std::int32_t> duration_ms;  // the length of a voice note
  std::uint64_t sent_bytes = 0;             // uploaded so far

  friend bool operator==(const OutboxAttachment&, const OutboxAttachment&) = default;
};

struct OutboxUploading {
  friend bool operator==(const OutboxUploading&, const OutboxUploading&) = default;
};
struct OutboxSending {
  friend bool operator==(const OutboxSending&, const OutboxSending&) = default;
};
// The last send failed for a reason that passes (no connection, time-out, rate limit, server
// trouble); sent again after the next realtime hello.
struct OutboxWaiting {
  friend bool operator==(const OutboxWaiting&, const OutboxWaiting&) = default;
};
struct OutboxFailed {
  std::string code;  // the error code

  friend bool operator==(const OutboxFailed&, const OutboxFailed&) = default;
};

using OutboxState = std::variant<OutboxUploading, OutboxSending, OutboxWaiting, OutboxFailed>;

struct OutboxEntry {
  core::Uuid client_msg_id;  // unique in the outbox; matches the server's copy
  core::Uuid conversation_id;
  std::string body;
  std::optional<core::Uuid> reply_to_id;
  std::optional<std::string> reply_quote;
  bool silent = false;
  bool no_preview = false;
  std::optional<std::string> send_at;  // RFC 3339 text: scheduled for then
  std::optional<core::Uuid> thread_root_id;
  bool also_in_chat = false;
  OutboxState state = OutboxSending{};
  std::optional<OutboxAttachment> attachment;  // a single file or voice note
  std::vector<OutboxAttachment> attachments;   // the files of an album
  std::optional<core::Sticker> sticker;
  // The preview the page offered; kept for the encrypted send, never written to the page.
  std::optional<LinkPreviewDraft> link_preview;

  friend bool operator==(const OutboxEntry&, const OutboxEntry&) = default;
};

void write_json(core::json::Writer& writer, OutboxAttachmentKind kind);
void write_json(core::json::Writer& writer, const OutboxAttachment& attachment);
// {"kind":"uploading"}, {"kind":"sending"}, {"kind":"waiting"} or {"kind":"failed","code":"..."}.
void write_json(core::json::Writer& writer, const OutboxState& state);
// The fourteen members before `link_preview` in declaration order, absent values as null.
void write_json(core::json::Writer& writer, const OutboxEntry& entry);

}  // namespace zelto::chat
