#include "core/chat/timeline/shared_page.hpp"

#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::chat {

namespace json = core::json;

json::Status read_json(json::Reader& reader, SharedPage& page) {
  SharedPage p;
  json::Status status = read_record_or_array(reader, json::required("items", p.items),
                                             json::required("has_more", p.has_more));
  if (status) page = std::move(p);
  return status;
}

core::Result<SharedPage, json::ReadError> shared_page_read(std::string_view text) {
  return json::read_document<SharedPage>(text);
}

void write_json(json::Writer& writer, const SharedPage& page) {
  writer.begin_object();
  writer.field("items", page.items);
  writer.field("has_more", page.has_more);
  writer.end_object();
}

}  // namespace zelto::chat
