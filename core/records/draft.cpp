#include "core/records/draft.hpp"

#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, Draft& draft) {
  Draft d;
  json::Status status = json::read_struct(
      reader, "Draft", json::optional("thread_root_id", d.thread_root_id),
      json::required("text", d.text), json::optional("reply_to_id", d.reply_to_id),
      json::optional("reply_quote", d.reply_quote), json::required("updated_at", d.updated_at));
  if (status) draft = std::move(d);
  return status;
}

void write_json(json::Writer& writer, const Draft& draft) {
  writer.begin_object();
  writer.field("thread_root_id", draft.thread_root_id);
  writer.field("text", draft.text);
  writer.field("reply_to_id", draft.reply_to_id);
  writer.field("reply_quote", draft.reply_quote);
  writer.field("updated_at", draft.updated_at);
  writer.end_object();
}

}  // namespace zelto::core
