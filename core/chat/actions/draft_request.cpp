#include "core/chat/actions/draft_request.hpp"

#include <utility>

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::chat {

namespace json = core::json;

namespace {

// The server's body leaves out the thread and the quote when there are none, but always carries
// reply_to_id.
template <class R>  // DraftRequest, or const DraftRequest for writing
auto draft_request_fields(R& d) {
  return json::fields(json::omit_when_empty("thread_root_id", d.thread_root_id),
                      json::required("text", d.text), json::optional("reply_to_id", d.reply_to_id),
                      json::omit_when_empty("reply_quote", d.reply_quote));
}

}  // namespace

json::Status read_json(json::Reader& reader, DraftRequest& draft) {
  DraftRequest d;
  json::Status status = json::read_record_or_array(reader, draft_request_fields(d));
  if (status) draft = std::move(d);
  return status;
}

std::string draft_request_body(const DraftRequest& draft) {
  json::Writer writer;
  json::write_fields(writer, draft_request_fields(draft));
  return writer.take();
}

}  // namespace zelto::chat
