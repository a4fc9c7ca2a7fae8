#pragma once
// Where each account's files live. Every account that signed in on this computer has one folder
// named by its user id under the account root; it holds the local database, the end-to-end state
// and the account's cached downloads. The root lies in the data folder, not the cache folder:
// cleaners empty cache folders, and that would lose the encrypted history with its keys.

#include <filesystem>

#include "core/base/uuid.hpp"

namespace zelto::core {

// <data folder>/files, the data folder being the application's own (already joined with the
// application identifier).
std::filesystem::path account_root(const std::filesystem::path& app_data_folder);

// <root>/<user id>, the id as lower-case hyphenated text.
std::filesystem::path account_dir(const std::filesystem::path& root, const Uuid& user);

// <root>/<user id>/state.db and the older local-copy file <root>/<user id>/state.qzc.
std::filesystem::path store_db_path(const std::filesystem::path& root, const Uuid& user);
std::filesystem::path store_legacy_path(const std::filesystem::path& root, const Uuid& user);
// <root>/<user id>/e2e-files: the decrypted copies of the account's encrypted files.
std::filesystem::path e2e_files_dir(const std::filesystem::path& root, const Uuid& user);

// The cached downloads of an attachment, in the account folder: the complete file (named by the
// attachment id), its chat tag (+ ".chat") and the download in progress (+ ".part").
std::filesystem::path cache_account_dir(const std::filesystem::path& cache_root, const Uuid& user);
std::filesystem::path cache_file_path(const std::filesystem::path& cache_root, const Uuid& user,
                                      const Uuid& attachment);
std::filesystem::path cache_chat_tag_path(const std::filesystem::path& cache_root, const Uuid& user,
                                          const Uuid& attachment);
std::filesystem::path cache_part_path(const std::filesystem::path& cache_root, const Uuid& user,
                                      const Uuid& attachment);

}  // namespace zelto::core
