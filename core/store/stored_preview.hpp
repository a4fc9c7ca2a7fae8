#pragma once
// The link preview attached to a stored message body. Persistent, like the body around it:
//
//   {"url":s[,"title":s][,"description":s][,"site_name":s][,"image":b64][,"width":n][,"height":n]}
//
// Read also as an array of the values in that order; every optional value may be null.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

struct StoredPreview {
  std::string url;  // equals the first link of the message text
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::string> site_name;
  std::optional<std::vector<std::uint8_t>> image;  // the picture itself
  std::optional<std::uint16_t> width;
  std::optional<std::uint16_t> height;

  friend bool operator==(const StoredPreview&, const StoredPreview&) = default;
};

// Appends the member "link_preview" to the object being written: the record, or null for none.
void stored_preview_write(json::Writer& w, const std::optional<StoredPreview>& preview);
// The record alone, at the writer's position (the caller has written its key or separator).
void stored_preview_record_write(json::Writer& w, const StoredPreview& preview);

json::Status stored_preview_read(json::Reader& r, StoredPreview& out);

}  // namespace zelto::core
