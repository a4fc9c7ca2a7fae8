/*
 * Finds a proposal by comparing whole references from the front of the cache; the pointer returned
 * holds only until the vector next changes.
 */
#include "chat-e2e/mls/group/proposal_cache.hpp"

#include <algorithm>

namespace zelto::mls {

const CachedProposal* find_proposal(const ProposalCache& cache, crypto::BytesView ref) {
  const auto found = std::find_if(cache.begin(), cache.end(), [ref](const CachedProposal& cached) {
    return std::equal(cached.ref.begin(), cached.ref.end(), ref.begin(), ref.end());
  });
  return found == cache.end() ? nullptr : &*found;
}

}  // namespace zelto::mls
