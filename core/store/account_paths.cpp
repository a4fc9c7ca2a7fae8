/*
 * Builds the paths of an account's files by joining names alone; nothing here touches the disk or
 * checks that a path exists. Both the store and the cache paths go through account_dir, so one
 * user id gives the same folder name under either root.
 */
#include "core/store/account_paths.hpp"

namespace zelto::core {

namespace fs = std::filesystem;

fs::path account_root(const fs::path& app_data_folder) { return app_data_folder / "files"; }

fs::path account_dir(const fs::path& root, const Uuid& user) { return root / user.to_string(); }

fs::path store_db_path(const fs::path& root, const Uuid& user) {
  return account_dir(root, user) / "state.db";
}

fs::path store_legacy_path(const fs::path& root, const Uuid& user) {
  return account_dir(root, user) / "state.qzc";
}

fs::path e2e_files_dir(const fs::path& root, const Uuid& user) {
  return account_dir(root, user) / "e2e-files";
}

fs::path cache_account_dir(const fs::path& cache_root, const Uuid& user) {
  return account_dir(cache_root, user);
}

// The bare id is the complete file's name, which cache_lookup and cache_complete_files also form
// themselves from the id.
fs::path cache_file_path(const fs::path& cache_root, const Uuid& user, const Uuid& attachment) {
  return cache_account_dir(cache_root, user) / attachment.to_string();
}

fs::path cache_chat_tag_path(const fs::path& cache_root, const Uuid& user, const Uuid& attachment) {
  // The suffix is added to the name before the join; cache_remove_attachment spells out the same
  // ".chat" and ".part".
  return cache_account_dir(cache_root, user) / (attachment.to_string() + ".chat");
}

fs::path cache_part_path(const fs::path& cache_root, const Uuid& user, const Uuid& attachment) {
  return cache_account_dir(cache_root, user) / (attachment.to_string() + ".part");
}

}  // namespace zelto::core
