/*
 * Reads and writes a photo record as a JSON object with two keys, id and updated_at, both required
 * on reading and written in that order.
 */
#include "core/photo.hpp"

#include "core/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, Photo& photo) {
  return json::read_record(reader, json::required("id", photo.id),
                           json::required("updated_at", photo.updated_at));
}

void write_json(json::Writer& writer, const Photo& photo) {
  writer.begin_object();
  writer.field("id", photo.id);
  writer.field("updated_at", photo.updated_at);
  writer.end_object();
}

}  // namespace zelto::core
