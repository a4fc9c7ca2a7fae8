#include "core/records/chat_request.hpp"

#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, ChatRequest& request) {
  ChatRequest q;
  json::Status status = json::read_struct(reader, "ChatRequest", json::required("state", q.state),
                                          json::required("by_user_id", q.by_user_id));
  if (status) request = std::move(q);
  return status;
}

void write_json(json::Writer& writer, const ChatRequest& request) {
  writer.begin_object();
  writer.field("state", request.state);
  writer.field("by_user_id", request.by_user_id);
  writer.end_object();
}

}  // namespace zelto::core
