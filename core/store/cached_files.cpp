/*
 * Answers which attachments are on this device by asking two sources in turn, the decrypted copies
 * and then the account's file cache, and writes the ids as a JSON array. A source that is not set
 * or cannot be opened adds nothing.
 */
#include "core/store/cached_files.hpp"

namespace zelto::core {

CachedFiles cached_files(const std::vector<Uuid>& attachment_ids,
                         const CachedFilesSources& sources) {
  CachedFiles answer;
  std::vector<Uuid> encrypted;
  // Calling an empty std::function throws, so each callback is tested first.
  if (sources.is_e2e_attachment) {
    for (const Uuid& id : attachment_ids) {
      if (sources.is_e2e_attachment(id)) encrypted.push_back(id);
    }
  }
  // Opening the engine is costly, so only when an encrypted message's attachment is asked for.
  if (!encrypted.empty() && sources.decrypted_copies) {
    // This assignment replaces the list, so it has to come before the cache ids are appended.
    if (auto copies = sources.decrypted_copies(encrypted)) answer.ids = std::move(*copies);
  }
  if (sources.cache && sources.cache_account) {
    for (const Uuid& id :
         cache_complete_files(*sources.cache, *sources.cache_account, attachment_ids)) {
      answer.ids.push_back(id);
    }
  }
  return answer;
}

std::vector<Uuid> cache_complete_files(const FileCache& cache, const Uuid& user,
                                       const std::vector<Uuid>& attachment_ids) {
  std::vector<Uuid> out;
  auto dir = cache_open_account_dir(cache, user);
  if (!dir) return out;
  for (const Uuid& id : attachment_ids) {
    auto info = dir->stat_beneath(id.to_string());
    // A folder that bears the id as its name does not count.
    if (info && S_ISREG(info->st_mode)) out.push_back(id);
  }
  return out;
}

void write_json(json::Writer& w, const CachedFiles& answer) {
  w.begin_array();
  for (const Uuid& id : answer.ids) w.value(id);
  w.end_array();
}

std::string cached_files_json(const CachedFiles& answer) {
  json::Writer w;
  write_json(w, answer);
  return w.take();
}

}  // namespace zelto::core
