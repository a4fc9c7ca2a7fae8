#pragma once
// A reference to a profile, group or space photo; the picture itself is fetched by its id.

#include <string>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

struct Photo {
  Uuid id;
  std::string updated_at;  // RFC 3339 text, kept as received

  friend bool operator==(const Photo&, const Photo&) = default;
};

json::Status read_json(json::Reader& reader, Photo& photo);
void write_json(json::Writer& writer, const Photo& photo);

}  // namespace zelto::core
