#pragma once
// A folder's definition as the page edits it and the server takes it: every key required when
// read (unknown keys dropped), all nine written in order.

#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::chat {

struct FolderInput {
  std::string name;
  std::string icon;
  std::vector<std::string> include_types;
  std::vector<core::Uuid> include_spaces;
  std::vector<core::Uuid> include_chat_ids;
  std::vector<core::Uuid> exclude_chat_ids;
  bool exclude_muted = false;
  bool exclude_read = false;
  bool exclude_archived = false;

  friend bool operator==(const FolderInput&, const FolderInput&) = default;
};

core::json::Status read_json(core::json::Reader& reader, FolderInput& input);
void write_json(core::json::Writer& writer, const FolderInput& input);

}  // namespace zelto::chat
