/*
 * Works on the direct entries of the cache root: the sweep removes whatever is not on the keep
 * list, and the single removal takes one account's folder by name. Both go through a handle on the
 * root and do nothing when it does not open.
 */
#include "core/store/file_cache_sweep.hpp"

#include <algorithm>
#include <string>

namespace zelto::core {

void cache_sweep_accounts(const FileCache& cache, const std::vector<Uuid>& keep) {
  auto root = DirHandle::open(cache.root);
  if (!root) return;
  auto listed = root->entries();
  if (!listed) return;
  std::vector<std::string> kept;
  kept.reserve(keep.size());
  // Names are compared as text, so a folder spelling a kept id in another form is removed.
  for (const Uuid& user : keep) kept.push_back(user.to_string());

  for (const DirHandle::Entry& entry : *listed) {
    if (std::find(kept.begin(), kept.end(), entry.name) != kept.end()) continue;
    bool is_dir = entry.type == DirHandle::Entry::Type::directory;
    // Some file systems list no entry type. lstat then decides without following links, so a link
    // to a folder is unlinked as a link.
    if (entry.type == DirHandle::Entry::Type::unknown) {
      auto info = root->lstat(entry.name);
      is_dir = info && S_ISDIR(info->st_mode);
    }
    (void)(is_dir ? root->remove_tree(entry.name) : root->unlink(entry.name));
  }
}

void cache_remove_account(const FileCache& cache, const Uuid& user) {
  auto root = DirHandle::open(cache.root);
  if (!root) return;
  (void)root->remove_tree(user.to_string());
}

}  // namespace zelto::core
