#pragma once
// Removing the cache folders of accounts no longer in use on this device. Blocks: run it on the
// blocking pool. Never fails; what cannot be removed stays for the next sweep. Links found in
// the cache are removed themselves, never followed.

#include <vector>

#include "core/base/uuid.hpp"
#include "core/store/file_cache.hpp"

namespace zelto::core {

// Deletes every entry of the cache root except the folders named exactly by one of `keep` (as
// lower-case hyphenated text): other folders with everything inside them, anything else as a
// file. A root that cannot be listed is left alone.
void cache_sweep_accounts(const FileCache& cache, const std::vector<Uuid>& keep);

// Deletes one account's cache folder with everything inside it; every outcome is ignored.
void cache_remove_account(const FileCache& cache, const Uuid& user);

}  // namespace zelto::core
