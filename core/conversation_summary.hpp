#pragma once
// One row of the signed-in user's chat list, with the user's own settings for the chat and the
// saved draft, which also travel on their own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/conversation.hpp"
#include "core/json_reader.hpp"
#include "core/json_writer.hpp"
#include "core/message.hpp"
#include "core/moderation.hpp"
#include "core/photo.hpp"
#include "core/user.hpp"
#include "core/uuid.hpp"

namespace zelto::core {

// Times are RFC 3339 text kept exactly as received. The member initialisers are the settings of
// a row that has none; inside a settings object `sound` and `mention_alerts` are required.
struct ChatSettings {
  std::optional<std::string> muted_until;
  std::string sound = "default";
  bool mention_alerts = true;  // mentions and replies still alert while muted
  std::optional<std::string> pinned_at;
  std::optional<std::int32_t> pinned_position;  // lower first; none: not pinned
  std::optional<std::string> archived_at;
  bool marked_unread = false;

  friend bool operator==(const ChatSettings&, const ChatSettings&) = default;
};

// A saved, not yet sent text of a chat, or of one thread when thread_root_id is set.
struct Draft {
  std::optional<Uuid> thread_root_id;
  std::string text;
  std::optional<Uuid> reply_to_id;
  std::optional<std::string> reply_quote;
  std::string updated_at;

  friend bool operator==(const Draft&, const Draft&) = default;
};

struct ConversationSummary {
  Uuid id;
  ConversationKind kind = ConversationKind::other;
  bool encrypted = false;
  std::optional<std::string> title;
  std::optional<User> other_user;  // the other person of a direct chat
  std::int64_t last_seq = 0;
  std::int64_t last_read_seq = 0;
  std::int64_t last_rev = 0;
  std::int64_t unread_count = 0;
  bool muted = false;
  ChatSettings settings;  // a row without settings has chat_settings_default()
  std::optional<Draft> draft;
  std::int64_t scheduled_count = 0;
  std::optional<Message> last_message;
  std::optional<std::string> last_message_at;
  std::int32_t member_count = 0;
  bool large = false;
  std::optional<ChannelInfo> channel;
  std::optional<Photo> photo;
  std::int64_t cleared_seq = 0;  // history is hidden up to and including this seq
  std::optional<Moderation> moderation;
  std::optional<ChatRequest> request;

  friend bool operator==(const ConversationSummary&, const ConversationSummary&) = default;
};

// The settings of a row that has no settings key: not muted, "default" sound, mention alerts on,
// not pinned, not archived, not marked unread.
ChatSettings chat_settings_default();

json::Status read_json(json::Reader& reader, ChatSettings& settings);
json::Status read_json(json::Reader& reader, Draft& draft);
json::Status read_json(json::Reader& reader, ConversationSummary& summary);

// Reads one row from a whole JSON text.
Result<ConversationSummary, json::ReadError> conversation_summary_read(std::string_view text);

// All keys in declaration order, absent values (nested ones included) as null.
void write_json(json::Writer& writer, const ChatSettings& settings);
void write_json(json::Writer& writer, const Draft& draft);
void write_json(json::Writer& writer, const ConversationSummary& summary);
// The row as the page receives it.
void conversation_summary_write(json::Writer& writer, const ConversationSummary& summary);

}  // namespace zelto::core
