#pragma once
// The decrypted copies of a deleted message's files. Each copy in the account's "e2e-files"
// folder is named by its upload id (lower-case hyphenated text), with or without an extension.

#include <filesystem>
#include <span>

#include "core/base/uuid.hpp"
#include "core/store/stored_file.hpp"

namespace zelto::core {

// Removes every entry of the folder whose name begins with the upload id of one of the given
// files (not of their thumbnails). A removal that fails is logged as a warning and passed over;
// a folder that cannot be listed is passed over without a word. Never fails.
void store_remove_message_files(const std::filesystem::path& root, const Uuid& user,
                                std::span<const StoredFile> files);

}  // namespace zelto::core
