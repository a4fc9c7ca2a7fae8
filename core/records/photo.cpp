#include "core/records/photo.hpp"

#include <utility>

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// Declaration order: the array form reads by it and the writer writes in it.
template <class R>  // Photo, or const Photo for writing
auto photo_fields(R& p) {
  return json::fields(json::required("id", p.id), json::required("updated_at", p.updated_at));
}

}  // namespace

json::Status read_json(json::Reader& reader, Photo& photo) {
  Photo p;
  json::Status status = json::read_struct(reader, "Photo", photo_fields(p));
  if (status) photo = std::move(p);
  return status;
}

void write_json(json::Writer& writer, const Photo& photo) {
  json::write_fields(writer, photo_fields(photo));
}

}  // namespace zelto::core
