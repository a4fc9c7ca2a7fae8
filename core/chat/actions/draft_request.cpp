#include "core/chat/actions/draft_request.hpp"

#include <utility>

#include "core/json/json_record.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::chat {

namespace json = core::json;

json::Status read_json(json::Reader& reader, DraftRequest& draft) {
  DraftRequest d;
  json::Status status = read_record_or_array(
      reader, json::optional("thread_root_id", d.thread_root_id), json::required("text", d.text),
      json::optional("reply_to_id", d.reply_to_id), json::optional("reply_quote", d.reply_quote));
  if (status) draft = std::move(d);
  return status;
}

std::string draft_request_body(const DraftRequest& draft) {
  json::Writer writer;
  writer.begin_object();
  writer.field_if("thread_root_id", draft.thread_root_id);
  writer.field("text", draft.text);
  writer.field("reply_to_id", draft.reply_to_id);
  writer.field_if("reply_quote", draft.reply_quote);
  writer.end_object();
  return writer.take();
}

}  // namespace zelto::chat
