#pragma once
// A chat's full details as the server gives them when a chat is opened or changed, with the kind
// of a chat, its members and a channel's settings, which other records share.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json_reader.hpp"
#include "core/json_writer.hpp"
#include "core/moderation.hpp"
#include "core/photo.hpp"
#include "core/user.hpp"
#include "core/uuid.hpp"

namespace zelto::core {

// Any kind the client does not know (letter case included) is other; the page treats it like a
// chat with several members.
enum class ConversationKind : std::uint8_t { dm, group, saved, channel, other };

// Admin rights are the separate `admin` flag of a member, not a role.
enum class MemberRole : std::uint8_t { owner, member };

struct Member {
  User user;
  MemberRole role = MemberRole::member;
  std::int64_t last_read_seq = 0;
  bool admin = false;
  std::optional<std::string> restricted_until;  // RFC 3339 text, kept as received

  friend bool operator==(const Member&, const Member&) = default;
};

// Visibility and posting policy are free text: the client sends "public"/"private" and
// "everyone"/"admins" but accepts whatever the server keeps.
struct ChannelInfo {
  Uuid space_id;
  std::string visibility;
  bool is_default = false;
  std::string posting_policy;
  bool allow_thread_replies = false;
  std::optional<std::string> topic;
  std::optional<std::string> description;
  bool read_only = false;  // the space is archived
  bool can_post = true;

  friend bool operator==(const ChannelInfo&, const ChannelInfo&) = default;
};

// Times are RFC 3339 text kept exactly as received.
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

// Never fails on an unknown text; fails on anything that is not a string.
json::Status read_json(json::Reader& reader, ConversationKind& kind);
// Only "owner" and "member"; anything else (including "admin") fails.
json::Status read_json(json::Reader& reader, MemberRole& role);
json::Status read_json(json::Reader& reader, Member& member);
json::Status read_json(json::Reader& reader, ChannelInfo& channel);
json::Status read_json(json::Reader& reader, Conversation& conversation);

// The kind's text; other is written as "other".
void write_json(json::Writer& writer, ConversationKind kind);
// Writes the key "kind" and the kind's text as the next field of the object being written.
void conversation_kind_write(json::Writer& writer, ConversationKind kind);
// The nine keys in declaration order, absent values as null.
void write_json(json::Writer& writer, const ChannelInfo& channel);

}  // namespace zelto::core
