#pragma once
// A preview of a web link in a message.

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

struct LinkPreview {
  Uuid id;          // the image is fetched by it
  std::string url;  // not checked to be a valid URL
  std::optional<std::string> site_name;
  std::optional<std::string> title;
  std::optional<std::string> description;
  bool has_image = false;
  std::optional<std::int32_t> image_width;
  std::optional<std::int32_t> image_height;
  std::optional<std::string> image_preview;  // base64 of a tiny JPEG

  friend bool operator==(const LinkPreview&, const LinkPreview&) = default;
};

json::Status read_json(json::Reader& reader, LinkPreview& preview);
// The nine keys in declaration order, absent values as null.
void write_json(json::Writer& writer, const LinkPreview& preview);

}  // namespace zelto::core
