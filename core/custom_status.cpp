/*
 * Reads and writes a custom status as a JSON object. Each of the three keys may be missing on
 * reading, so an empty object is accepted, yet writing puts out all three.
 */
#include "core/custom_status.hpp"

#include "core/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, CustomStatus& status) {
  return json::read_record(reader, json::optional("emoji", status.emoji),
                           json::optional("text", status.text),
                           json::optional("expires_at", status.expires_at));
}

void write_json(json::Writer& writer, const CustomStatus& status) {
  writer.begin_object();
  writer.field("emoji", status.emoji);
  writer.field("text", status.text);
  writer.field("expires_at", status.expires_at);
  writer.end_object();
}

}  // namespace zelto::core
