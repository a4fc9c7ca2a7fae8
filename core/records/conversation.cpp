#include "core/records/conversation.hpp"

#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, Conversation& conversation) {
  Conversation c;
  json::Status status = json::read_struct(
      reader, "Conversation", json::required("id", c.id), json::required("kind", c.kind),
      json::defaulted("encrypted", c.encrypted), json::optional("title", c.title),
      json::required("created_by", c.created_by), json::required("last_seq", c.last_seq),
      json::defaulted("last_rev", c.last_rev), json::required("created_at", c.created_at),
      json::required("members", c.members), json::defaulted("member_count", c.member_count),
      json::defaulted("large", c.large), json::optional("channel", c.channel),
      json::optional("photo", c.photo), json::defaulted("cleared_seq", c.cleared_seq),
      json::optional("moderation", c.moderation), json::optional("request", c.request));
  if (status) conversation = std::move(c);
  return status;
}

void write_json(json::Writer& writer, const Conversation& c) {
  writer.begin_object();
  writer.field("id", c.id);
  conversation_kind_write(writer, c.kind);
  writer.field("encrypted", c.encrypted);
  writer.field("title", c.title);
  writer.field("created_by", c.created_by);
  writer.field("last_seq", c.last_seq);
  writer.field("last_rev", c.last_rev);
  writer.field("created_at", c.created_at);
  member_write(writer, "members", c.members);
  writer.field("member_count", c.member_count);
  writer.field("large", c.large);
  writer.field("channel", c.channel);
  writer.field("photo", c.photo);
  writer.field("cleared_seq", c.cleared_seq);
  writer.field("moderation", c.moderation);
  writer.field("request", c.request);
  writer.end_object();
}

}  // namespace zelto::core
