/*
 * Builds the request body for a new chat in one pass: a local writer takes the listed fields and
 * hands over its finished text.
 */
#include "core/records/new_conversation.hpp"

#include "core/json/json_field_table.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

std::string api_new_conversation_body(const NewConversation& conversation) {
  json::Writer writer;
  // The order of the entries here is the key order of the body.
  json::write_fields(writer,
                     json::fields(json::required("kind", conversation.kind),
                                  json::omit_when_empty("user_id", conversation.user_id),
                                  json::omit_when_empty("title", conversation.title),
                                  json::omit_when_empty("member_ids", conversation.member_ids)));
  return writer.take();
}

}  // namespace zelto::core
