#pragma once
// A chat's full details as the server gives them when a chat is opened or changed; the chat state
// keeps one per chat, the local copy the same records, and the page receives them as they are.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/channel_info.hpp"
#include "core/records/chat_request.hpp"
#include "core/records/conversation_kind.hpp"
#include "core/records/member.hpp"
#include "core/records/moderation.hpp"
#include "core/records/photo.hpp"
#include "core/records/user.hpp"

namespace zelto::core {

// Times are RFC 3339 text kept exactly as received. `large` and `member_count` are the server's,
// never derived from `members`.
struct Conversation {
  Uuid id;
  ConversationKind kind = ConversationKind::other;
  bool encrypted = false;
  std::optional<std::string> title;
  Uuid created_by;
  std::int64_t last_seq = 0;
  std::int64_t last_rev = 0;
  std::string created_at;
  // May come empty for a large chat, whose members are then read page by page.
  std::vector<Member> members;
  std::int32_t member_count = 0;
  bool large = false;
  std::optional<ChannelInfo> channel;
  std::optional<Photo> photo;
  std::int64_t cleared_seq = 0;
  std::optional<Moderation> moderation;
  std::optional<ChatRequest> request;

  friend bool operator==(const Conversation&, const Conversation&) = default;
};

json::Status read_json(json::Reader& reader, Conversation& conversation);
// The sixteen keys in declaration order, absent values as null: for the page and the local copy.
void write_json(json::Writer& writer, const Conversation& conversation);

}  // namespace zelto::core
