#include "core/records/draft.hpp"

#include <utility>

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// Declaration order: the array form reads by it and the writer writes in it.
template <class R>  // Draft, or const Draft for writing
auto draft_fields(R& d) {
  return json::fields(json::optional("thread_root_id", d.thread_root_id),
                      json::required("text", d.text), json::optional("reply_to_id", d.reply_to_id),
                      json::optional("reply_quote", d.reply_quote),
                      json::required("updated_at", d.updated_at));
}

}  // namespace

json::Status read_json(json::Reader& reader, Draft& draft) {
  Draft d;
  json::Status status = json::read_struct(reader, "Draft", draft_fields(d));
  if (status) draft = std::move(d);
  return status;
}

void write_json(json::Writer& writer, const Draft& draft) {
  json::write_fields(writer, draft_fields(draft));
}

}  // namespace zelto::core
