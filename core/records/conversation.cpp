/*
 * Reads and writes a chat's full details through one field list, so a key added there takes part
 * in both directions.
 */
#include "core/records/conversation.hpp"

#include <utility>

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// The order the writer writes the keys in.
template <class R>  // Conversation, or const Conversation for writing
auto conversation_fields(R& c) {
  // `member_count` is filled from its own key, so a chat whose `members` list comes empty still
  // keeps its count.
  return json::fields(
      json::required("id", c.id), json::required("kind", c.kind),
      json::defaulted("encrypted", c.encrypted), json::optional("title", c.title),
      json::required("created_by", c.created_by), json::required("last_seq", c.last_seq),
      json::defaulted("last_rev", c.last_rev), json::required("created_at", c.created_at),
      json::required("members", c.members), json::defaulted("member_count", c.member_count),
      json::defaulted("large", c.large), json::optional("channel", c.channel),
      json::optional("photo", c.photo), json::defaulted("cleared_seq", c.cleared_seq),
      json::optional("moderation", c.moderation), json::optional("request", c.request));
}

}  // namespace

json::Status read_json(json::Reader& reader, Conversation& conversation) {
  // Starting from a fresh record lets an absent key fall back to its member initialiser instead of
  // the caller's earlier value, and a read that fails halfway changes nothing the caller holds.
  Conversation c;
  json::Status status = json::read_struct(reader, "Conversation", conversation_fields(c));
  if (status) conversation = std::move(c);
  return status;
}

void write_json(json::Writer& writer, const Conversation& conversation) {
  json::write_fields(writer, conversation_fields(conversation));
}

}  // namespace zelto::core
