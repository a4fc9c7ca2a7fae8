#include "core/records/photo.hpp"

#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, Photo& photo) {
  Photo p;
  json::Status status = json::read_struct(reader, "Photo", json::required("id", p.id),
                                          json::required("updated_at", p.updated_at));
  if (status) photo = std::move(p);
  return status;
}

void write_json(json::Writer& writer, const Photo& photo) {
  writer.begin_object();
  writer.field("id", photo.id);
  writer.field("updated_at", photo.updated_at);
  writer.end_object();
}

}  // namespace zelto::core
