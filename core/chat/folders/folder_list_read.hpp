#pragma once
// Reading the user's chat folders as the server sends them (GET v1/me/folders): every key
// required, none null, unknown keys skipped, a key given twice fails.

#include "core/chat/client/folder_list.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::chat {

core::json::Status read_json(core::json::Reader& reader, Folder& folder);
core::json::Status read_json(core::json::Reader& reader, FolderList& list);

}  // namespace zelto::chat
