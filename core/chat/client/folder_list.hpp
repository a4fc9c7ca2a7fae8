#pragma once
// The user's chat folders, the whole set numbered by one version, as the chat state and the
// `folders` event hold them. The server sends them (GET v1/me/folders) and the page receives them
// with the same keys, so one table reads and writes both; loading and changing the folders belongs
// to the folders feature (core/chat/folders/).

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::chat {

struct Folder {
  core::Uuid id;
  std::int32_t position = 0;
  std::vector<core::Uuid> pinned_chat_ids;
  std::string name;
  std::string icon;
  std::vector<std::string> include_types;  // chat kinds, as text
  std::vector<core::Uuid> include_spaces;
  std::vector<core::Uuid> include_chat_ids;
  std::vector<core::Uuid> exclude_chat_ids;
  bool exclude_muted = false;
  bool exclude_read = false;
  bool exclude_archived = false;

  friend bool operator==(const Folder&, const Folder&) = default;
};

struct FolderList {
  std::int64_t version = 0;
  std::vector<Folder> folders;

  friend bool operator==(const FolderList&, const FolderList&) = default;
};

// Every member in declaration order, each written; read with every key required, none null,
// unknown keys skipped and a key given twice refused.
core::json::Status read_json(core::json::Reader& reader, Folder& folder);
core::json::Status read_json(core::json::Reader& reader, FolderList& list);
void write_json(core::json::Writer& writer, const Folder& folder);
void write_json(core::json::Writer& writer, const FolderList& list);

}  // namespace zelto::chat
