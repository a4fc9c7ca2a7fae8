#pragma once
// One row of the signed-in user's chat list, with the user's own settings for the chat and the
// saved draft (their records have headers of their own).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/boxed.hpp"
#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/channel_info.hpp"
#include "core/records/chat_request.hpp"
#include "core/records/chat_settings.hpp"
#include "core/records/conversation.hpp"
#include "core/records/conversation_kind.hpp"
#include "core/records/draft.hpp"
#include "core/records/message.hpp"
#include "core/records/moderation.hpp"
#include "core/records/photo.hpp"
#include "core/records/user.hpp"

namespace zelto::core {

struct ConversationSummary {
  Uuid id;
  ConversationKind kind = ConversationKind::other;
  bool encrypted = false;
  std::optional<std::string> title;
  Boxed<User> other_user;  // the other person of a direct chat; behind a pointer, groups have none
  std::int64_t last_seq = 0;
  std::int64_t last_read_seq = 0;
  std::int64_t last_rev = 0;
  std::int64_t unread_count = 0;
  bool muted = false;
  ChatSettings settings;  // a row without settings has chat_settings_default()
  Boxed<Draft> draft;
  std::int64_t scheduled_count = 0;
  std::optional<Message> last_message;
  std::optional<std::string> last_message_at;
  std::int32_t member_count = 0;
  bool large = false;
  Boxed<ChannelInfo> channel;
  std::optional<Photo> photo;
  std::int64_t cleared_seq = 0;  // history is hidden up to and including this seq
  Boxed<Moderation> moderation;
  Boxed<ChatRequest> request;

  friend bool operator==(const ConversationSummary&, const ConversationSummary&) = default;
};

json::Status read_json(json::Reader& reader, ConversationSummary& summary);

// Reads one row from a whole JSON text.
Result<ConversationSummary, json::ReadError> conversation_summary_read(std::string_view text);

// The 22 keys in declaration order, absent values (nested ones included) as null.
void write_json(json::Writer& writer, const ConversationSummary& summary);
// The row as the page receives it: the keys of write_json in the same order, but those of the row
// left out where the value is absent (null, false or an empty list), and of the last message only
// what the row shows (id, seq, sender, kind, and what is present of body, poll, deletion,
// attachments and sticker).
void conversation_summary_write(json::Writer& writer, const ConversationSummary& summary);

}  // namespace zelto::core
