#pragma once
// One message of a conversation as the server describes it, with the small records that live
// only inside a message.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/boxed.hpp"
#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/attachment.hpp"
#include "core/records/link_preview.hpp"
#include "core/records/poll.hpp"
#include "core/records/sticker.hpp"
#include "core/records/thread_summary.hpp"

namespace zelto::core {

// `encrypted` is what the server sends for an end-to-end encrypted chat; the client puts the real
// kind in when it can read the message.
enum class MessageKind : std::uint8_t { text, file, voice, system, encrypted };

// The preview of the answered message, for the quote above a reply.
struct ReplyPreview {
  Uuid id;
  std::int64_t seq = 0;
  Uuid sender_id;
  MessageKind kind = MessageKind::text;
  std::optional<std::string> snippet;
  bool deleted = false;

  friend bool operator==(const ReplyPreview&, const ReplyPreview&) = default;
};

// Where a forwarded copy came from.
struct ForwardInfo {
  Uuid sender_id;
  std::optional<Uuid> message_id;
  std::string sent_at;  // RFC 3339 text, kept as received

  friend bool operator==(const ForwardInfo&, const ForwardInfo&) = default;
};

// One emoji's reactions; `count` is the server's and is not checked against `user_ids`.
struct Reaction {
  std::string emoji;
  std::int64_t count = 0;
  std::vector<Uuid> user_ids;

  friend bool operator==(const Reaction&, const Reaction&) = default;
};

// Which fields go with which kind is not checked: any kind may carry any field. Times are
// RFC 3339 text kept exactly as received.
struct Message {
  Uuid id;
  Uuid conversation_id;
  std::int64_t seq = 0;
  std::int64_t rev = 0;
  Uuid sender_id;
  Uuid client_msg_id;
  MessageKind kind = MessageKind::text;
  std::optional<std::string> body;  // for kind system: JSON text describing the change, unread
  Boxed<Uuid> reply_to_id;
  Boxed<ReplyPreview> reply_to;
  Boxed<std::string> reply_quote;
  Boxed<ForwardInfo> forwarded_from;
  bool silent = false;
  std::vector<Reaction> reactions;
  Boxed<Poll> poll;
  Boxed<std::string> pinned_at;
  Boxed<Uuid> pinned_by;
  std::vector<Uuid> mentions;
  Boxed<std::string> edited_at;
  Boxed<std::string> deleted_at;
  Boxed<Uuid> deleted_by;
  std::string created_at;
  Boxed<std::string> editable_until;
  Boxed<Attachment> attachment;
  std::vector<Attachment> attachments;
  std::vector<std::string> links;
  Boxed<LinkPreview> link_preview;
  Boxed<Uuid> thread_root_id;
  bool also_in_chat = false;
  Boxed<ThreadSummary> thread;
  Boxed<Sticker> sticker;

  friend bool operator==(const Message&, const Message&) = default;
};

// No catch-all: any other string, upper-case forms included, fails. Also read for a reply
// preview's kind and a scheduled message's kind.
json::Status read_json(json::Reader& reader, MessageKind& kind);
json::Status read_json(json::Reader& reader, ReplyPreview& preview);
json::Status read_json(json::Reader& reader, ForwardInfo& info);
json::Status read_json(json::Reader& reader, Reaction& reaction);
json::Status read_json(json::Reader& reader, Message& message);

void write_json(json::Writer& writer, MessageKind kind);
void write_json(json::Writer& writer, const ReplyPreview& preview);
void write_json(json::Writer& writer, const ForwardInfo& info);
void write_json(json::Writer& writer, const Reaction& reaction);
// The 31 keys in declaration order, absent values as null, except that a message without a poll
// has no "poll" key at all.
void write_json(json::Writer& writer, const Message& message);

}  // namespace zelto::core
