/*
 * Names, finds and reads back the plaintext this device keeps of encrypted uploads. A copy's file
 * name is the upload id plus an optional extension, and the lookup of cached ids relies on exactly
 * that shape, so the two must change together. The preview picture comes another way, out of the
 * message's row in the local store, and does not use the folder. The functions share no state
 * beyond what is on disk.
 */
#include "core/e2e/history/e2e_files.hpp"

#include <algorithm>
#include <string>
#include <system_error>

#include "core/store/account_paths.hpp"
#include "core/store/history_rows.hpp"
#include "core/store/stored_content.hpp"

namespace zelto::e2e {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t extension_max_bytes = 10;

bool ascii_alphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The extension of the name's last path component, when it may become part of a file name here.
std::optional<std::string_view> kept_extension(std::string_view name) {
  while (!name.empty() && name.back() == '/') name.remove_suffix(1);
  // Trailing slashes are gone by now, so "a/b.txt/" yields "b.txt"; a name made of slashes alone
  // is empty here and is turned away below.
  const auto slash = name.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  // ".." needs its own test: its last dot is at index 1, so it would otherwise pass as a name with
  // an empty extension.
  if (last.empty() || last == "..") return std::nullopt;
  const auto dot = last.rfind('.');
  // No dot, or a leading dot alone (".profile"): no extension.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  // "archive.tar.gz" gives "gz". A name that ends in a dot gives an empty extension, which passes
  // both checks below, so its copy is named by the id and a bare dot.
  const std::string_view extension = last.substr(dot + 1);
  if (extension.size() > extension_max_bytes) return std::nullopt;
  if (!std::all_of(extension.begin(), extension.end(), ascii_alphanumeric)) return std::nullopt;
  return extension;
}

// The id must be followed by the end of the name or by a dot; an entry that runs on with other
// characters is not counted as a copy.
bool names_copy_of(std::string_view entry, std::string_view upload) {
  return entry.starts_with(upload) &&
         (entry.size() == upload.size() || entry[upload.size()] == '.');
}

}  // namespace

core::CoreResult<fs::path> e2e_files_path(const fs::path& root, const core::Uuid& user,
                                          std::string_view file_name, const core::Uuid& upload) {
  const fs::path folder = core::e2e_files_dir(root, user);
  std::error_code error;
  // A folder that already exists is no error: the call then returns false with `error` clear,
  // which is why `error` is tested and not the result.
  fs::create_directories(folder, error);
  if (error) return core::fail(core::CoreError::storage(error.message()));
  // The copies are decrypted: no one else on this computer may read them. Best effort, as the
  // folder's own owner may have set it otherwise.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
  std::string name = upload.to_string();
  if (const auto extension = kept_extension(file_name)) {
    name += '.';
    name += *extension;
  }
  return folder / name;
}

std::vector<core::Uuid> e2e_files_cached_ids(const fs::path& root,
                                             const std::optional<core::Uuid>& user,
                                             std::span<const core::Uuid> uploads) {
  std::vector<core::Uuid> cached;
  if (!user) return cached;
  std::error_code error;
  // A folder that was never made is reported through `error` and simply means that nothing is
  // cached.
  fs::directory_iterator entries(core::e2e_files_dir(root, *user), error);
  if (error) return cached;
  // The names are collected once, so several uploads are matched against one listing instead of
  // scanning the folder again for each.
  std::vector<std::string> names;
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    if (error) break;
    names.push_back(entries->path().filename().string());
  }
  for (const core::Uuid& upload : uploads) {
    const std::string text = upload.to_string();
    if (std::any_of(names.begin(), names.end(),
                    [&](const std::string& name) { return names_copy_of(name, text); })) {
      cached.push_back(upload);
    }
  }
  return cached;
}

std::optional<std::vector<std::uint8_t>> e2e_local_preview_image(
    const std::optional<HistoryAccount>& account, const core::Uuid& message_id) {
  if (!account) return std::nullopt;
  auto row = core::store_get_message(account->store, account->user, account->key, message_id);
  // The order matters: a failed store call, then an absent row, are ruled out before the row's
  // fields are read, and the body is dereferenced just after this line.
  if (!row || !*row || (*row)->deleted || !(*row)->body) return std::nullopt;
  auto content = core::content_read(*(*row)->body);
  if (!content || !content->link_preview || !content->link_preview->image) return std::nullopt;
  return std::move(*content->link_preview->image);
}

}  // namespace zelto::e2e
