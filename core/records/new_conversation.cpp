#include "core/records/new_conversation.hpp"

#include "core/json/json_writer.hpp"

namespace zelto::core {

std::string api_new_conversation_body(const NewConversation& conversation) {
  json::Writer writer;
  writer.begin_object();
  conversation_kind_write(writer, conversation.kind);
  writer.field_if("user_id", conversation.user_id);
  writer.field_if("title", conversation.title);
  if (!conversation.member_ids.empty()) writer.field("member_ids", conversation.member_ids);
  writer.end_object();
  return writer.take();
}

}  // namespace zelto::core
