/*
 * A raised watermark takes over the seqs it covers, so the set need hold only single seqs beyond
 * it.
 */
#include "core/e2e/seen_seqs.hpp"

#include <algorithm>

namespace zelto::e2e {

void SeenSeqs::raise_watermark(const core::Uuid& chat, std::int64_t seq) {
  Chat& entry = chats_[chat];
  entry.watermark = entry.has_watermark ? std::max(entry.watermark, seq) : seq;
  entry.has_watermark = true;
  // Raising to 7 with further seqs 6, 7 and 9 leaves 9, since `upper_bound` gives the first seq
  // above the watermark.
  entry.further.erase(entry.further.begin(), entry.further.upper_bound(entry.watermark));
}

void SeenSeqs::add(const core::Uuid& chat, std::int64_t seq) {
  std::set<std::int64_t>& further = chats_[chat].further;
  further.insert(seq);
  while (further.size() > seen_seqs_max_further) further.erase(further.begin());
}

bool SeenSeqs::seen(const core::Uuid& chat, std::int64_t seq) const {
  const auto found = chats_.find(chat);
  if (found == chats_.end()) return false;
  const Chat& entry = found->second;
  return (entry.has_watermark && seq <= entry.watermark) || entry.further.contains(seq);
}

}  // namespace zelto::e2e
