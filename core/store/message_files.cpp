/*
 * Deletes decrypted files by matching folder entries against upload ids: the ids become text once,
 * one listing collects the matching paths, and a second loop removes them.
 */
#include "core/store/message_files.hpp"

#include <string>
#include <system_error>
#include <vector>

#include "core/base/log.hpp"
#include "core/store/account_paths.hpp"

namespace zelto::core {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view log_target = "local_store";
}  // namespace

void store_remove_message_files(const fs::path& root, const Uuid& user,
                                std::span<const StoredFile> files) {
  if (files.empty()) return;
  std::vector<std::string> uploads;
  uploads.reserve(files.size());
  for (const StoredFile& file : files) uploads.push_back(file.upload.to_string());

  std::error_code error;
  fs::directory_iterator entries(e2e_files_dir(root, user), error);
  if (error) return;
  // The names first: removing while listing may skip or repeat entries.
  std::vector<fs::path> named;
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    // A listing error ends the search, but the paths gathered so far are still removed.
    if (error) break;
    const std::string name = entries->path().filename().string();
    for (const std::string& upload : uploads) {
      // A prefix test, so an id matches both its bare name and the id followed by ".jpg".
      if (name.starts_with(upload)) {
        named.push_back(entries->path());
        // One match is enough; two files sharing an upload id still add the path once.
        break;
      }
    }
  }
  for (const fs::path& path : named) {
    std::error_code removing;
    fs::remove(path, removing);
    if (removing) {
      const std::string text = removing.message();
      log::warn(log_target, "a deleted message's file was not removed", {{"error", text}});
    }
  }
}

}  // namespace zelto::core
