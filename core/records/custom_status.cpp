#include "core/records/custom_status.hpp"

#include <utility>

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// Only the members that are present are written: the page reads a missing one as unset.
template <class R>  // CustomStatus, or const CustomStatus for writing
auto custom_status_fields(R& s) {
  return json::fields(json::omit_when_empty("emoji", s.emoji),
                      json::omit_when_empty("text", s.text),
                      json::omit_when_empty("expires_at", s.expires_at));
}

}  // namespace

json::Status read_json(json::Reader& reader, CustomStatus& status) {
  CustomStatus s;
  json::Status read = json::read_struct(reader, "CustomStatus", custom_status_fields(s));
  if (read) status = std::move(s);
  return read;
}

void write_json(json::Writer& writer, const CustomStatus& status) {
  json::write_fields(writer, custom_status_fields(status));
}

}  // namespace zelto::core
