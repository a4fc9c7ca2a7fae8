/*
 * Converts chat records between JSON and structs. The readers hand read_record a list of keys
 * bound to fields, and nested values such as the kind, the role and the channel have readers of
 * their own here. A kind is read and written through the same table, so its two directions agree.
 * Members and whole conversations are only read here, while the kind and the channel are also
 * written, for other records to embed.
 */
#include "core/conversation.hpp"

#include <array>
#include <string_view>

#include "core/json_enum_text.hpp"
#include "core/json_record.hpp"

namespace zelto::core {

namespace {

// ConversationKind::other has no entry on purpose of the fallback: "Group" with a capital is read
// as other and goes out again as "other", so the received text is lost. A new kind without an
// entry here would be read as other too.
constexpr std::array<json::EnumText<ConversationKind>, 4> kind_texts{{
    {"dm", ConversationKind::dm},
    {"group", ConversationKind::group},
    {"saved", ConversationKind::saved},
    {"channel", ConversationKind::channel},
}};

constexpr std::array<json::EnumText<MemberRole>, 2> role_texts{{
    {"owner", MemberRole::owner},
    {"member", MemberRole::member},
}};

}  // namespace

json::Status read_json(json::Reader& reader, ConversationKind& kind) {
  return json::read_enum(reader, kind, kind_texts, ConversationKind::other);
}

// No fallback is passed, unlike for the kind, so an unknown role is an error. Since role and
// members are required, one such member fails the whole conversation.
json::Status read_json(json::Reader& reader, MemberRole& role) {
  return json::read_enum(reader, role, role_texts);
}

json::Status read_json(json::Reader& reader, Member& member) {
  return json::read_record(
      reader, json::required("user", member.user), json::required("role", member.role),
      json::required("last_read_seq", member.last_read_seq), json::defaulted("admin", member.admin),
      json::optional("restricted_until", member.restricted_until));
}

// A defaulted key that is missing leaves the field's initialiser: without "can_post" the channel
// reads as true, without "read_only" as false.
json::Status read_json(json::Reader& reader, ChannelInfo& channel) {
  return json::read_record(reader, json::required("space_id", channel.space_id),
                           json::required("visibility", channel.visibility),
                           json::defaulted("is_default", channel.is_default),
                           json::required("posting_policy", channel.posting_policy),
                           json::defaulted("allow_thread_replies", channel.allow_thread_replies),
                           json::optional("topic", channel.topic),
                           json::optional("description", channel.description),
                           json::defaulted("read_only", channel.read_only),
                           json::defaulted("can_post", channel.can_post));
}

// The "members" key must be present even when its list is empty.
json::Status read_json(json::Reader& reader, Conversation& conversation) {
  return json::read_record(
      reader, json::required("id", conversation.id), json::required("kind", conversation.kind),
      json::defaulted("encrypted", conversation.encrypted),
      json::optional("title", conversation.title),
      json::required("created_by", conversation.created_by),
      json::required("last_seq", conversation.last_seq),
      json::defaulted("last_rev", conversation.last_rev),
      json::required("created_at", conversation.created_at),
      json::required("members", conversation.members),
      json::defaulted("member_count", conversation.member_count),
      json::defaulted("large", conversation.large), json::optional("channel", conversation.channel),
      json::optional("photo", conversation.photo),
      json::defaulted("cleared_seq", conversation.cleared_seq),
      json::optional("moderation", conversation.moderation),
      json::optional("request", conversation.request));
}

void write_json(json::Writer& writer, ConversationKind kind) {
  // The lookup gives an empty text for a kind that is not in the table.
  std::string_view text = json::enum_text(kind_texts, kind);
  writer.value(text.empty() ? std::string_view("other") : text);
}

void conversation_kind_write(json::Writer& writer, ConversationKind kind) {
  writer.field("kind", kind);
}

// The key names repeat those of the channel's read_json, so renaming one means changing both.
void write_json(json::Writer& writer, const ChannelInfo& channel) {
  writer.begin_object();
  writer.field("space_id", channel.space_id);
  writer.field("visibility", channel.visibility);
  writer.field("is_default", channel.is_default);
  writer.field("posting_policy", channel.posting_policy);
  writer.field("allow_thread_replies", channel.allow_thread_replies);
  writer.field("topic", channel.topic);
  writer.field("description", channel.description);
  writer.field("read_only", channel.read_only);
  writer.field("can_post", channel.can_post);
  writer.end_object();
}

}  // namespace zelto::core
