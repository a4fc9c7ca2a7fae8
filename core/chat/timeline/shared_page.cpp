#include "core/chat/timeline/shared_page.hpp"

#include <utility>

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::chat {

namespace json = core::json;

namespace {

// Declaration order: the array form reads by it and the writer writes in it.
template <class R>  // SharedPage, or const SharedPage for writing
auto shared_page_fields(R& p) {
  return json::fields(json::required("items", p.items), json::required("has_more", p.has_more));
}

}  // namespace

json::Status read_json(json::Reader& reader, SharedPage& page) {
  SharedPage p;
  json::Status status = json::read_record_or_array(reader, shared_page_fields(p));
  if (status) page = std::move(p);
  return status;
}

core::Result<SharedPage, json::ReadError> shared_page_read(std::string_view text) {
  return json::read_document<SharedPage>(text);
}

void write_json(json::Writer& writer, const SharedPage& page) {
  json::write_fields(writer, shared_page_fields(page));
}

}  // namespace zelto::chat
