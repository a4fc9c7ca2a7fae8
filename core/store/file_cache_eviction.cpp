/*
 * Scans an account's cache folder once, then deletes complete files in CacheEntry order until the
 * running total fits the budget. The scan deals with partial downloads on the spot and collects
 * complete files as candidates for the second pass. That pass works from the snapshot alone: the
 * total goes down by subtraction and is not measured again.
 */
#include "core/store/file_cache_eviction.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace zelto::core {

namespace {

constexpr std::string_view part_suffix = ".part";

bool contains(const std::vector<Uuid>& ids, const Uuid& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

std::vector<Uuid> cache_evict(const FileCache& cache, const Uuid& user, const Uuid& spare,
                              const std::vector<Uuid>& in_progress) {
  std::vector<Uuid> evicted;
  auto dir = cache_open_account_dir(cache, user);
  if (!dir) return evicted;
  auto listed = dir->entries();
  if (!listed) return evicted;

  std::uint64_t total = 0;
  std::vector<CacheEntry> files;
  for (const DirHandle::Entry& entry : *listed) {
    auto info = dir->lstat(entry.name);
    if (!info) continue;
    const auto size = static_cast<std::uint64_t>(info->st_size);
    std::string_view name = entry.name;
    if (name.ends_with(part_suffix)) {
      // A name whose stem is not an id falls through to the plain id test below.
      if (auto id = Uuid::parse(name.substr(0, name.size() - part_suffix.size()))) {
        if (contains(in_progress, *id)) {
          total += size;
        } else {
          (void)dir->unlink(entry.name);  // a download that ended without completing
        }
        continue;
      }
    }
    if (auto id = Uuid::parse(name)) {
      total += size;
      files.push_back({static_cast<std::int64_t>(info->st_mtim.tv_sec),
                       static_cast<std::uint32_t>(info->st_mtim.tv_nsec), size, *id});
    }
  }

  std::sort(files.begin(), files.end());
  for (const CacheEntry& file : files) {
    // With a budget of 100 and files of 60, 50 and 30, deleting the first leaves 80 and the loop
    // ends.
    if (total <= cache.budget) break;
    // The spared file still counts in the total, so older and newer files alike make room for it.
    if (file.id == spare) continue;
    // Under the name we write, whatever form the listed name had.
    const std::string name = file.id.to_string();
    // A true result means the delete failed: the size stays in the total and the id is not
    // reported.
    if (dir->unlink(name)) continue;
    (void)dir->unlink(name + ".chat");
    // The total is unsigned, so the subtraction is capped to keep it from wrapping below zero.
    total -= std::min(total, file.size);
    evicted.push_back(file.id);
  }
  return evicted;
}

}  // namespace zelto::core
