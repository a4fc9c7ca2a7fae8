#include "core/records/custom_status.hpp"

#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, CustomStatus& status) {
  CustomStatus s;
  json::Status read =
      json::read_struct(reader, "CustomStatus", json::optional("emoji", s.emoji),
                        json::optional("text", s.text), json::optional("expires_at", s.expires_at));
  if (read) status = std::move(s);
  return read;
}

void write_json(json::Writer& writer, const CustomStatus& status) {
  writer.begin_object();
  // Only the members that are present: the page reads a missing one as unset.
  writer.field_if("emoji", status.emoji);
  writer.field_if("text", status.text);
  writer.field_if("expires_at", status.expires_at);
  writer.end_object();
}

}  // namespace zelto::core
