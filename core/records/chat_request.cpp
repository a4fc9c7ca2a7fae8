#include "core/records/chat_request.hpp"

#include <utility>

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// Declaration order: the array form reads by it and the writer writes in it.
template <class R>  // ChatRequest, or const ChatRequest for writing
auto chat_request_fields(R& q) {
  return json::fields(json::required("state", q.state), json::required("by_user_id", q.by_user_id));
}

}  // namespace

json::Status read_json(json::Reader& reader, ChatRequest& request) {
  ChatRequest q;
  json::Status status = json::read_struct(reader, "ChatRequest", chat_request_fields(q));
  if (status) request = std::move(q);
  return status;
}

void write_json(json::Writer& writer, const ChatRequest& request) {
  json::write_fields(writer, chat_request_fields(request));
}

}  // namespace zelto::core
