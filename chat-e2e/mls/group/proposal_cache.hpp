#pragma once
// The proposals sent in the current epoch, by reference: a commit may name any of them in place
// of carrying it. The cache holds for one epoch only; a new epoch starts with none.

#include <cstdint>
#include <optional>
#include <vector>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/framing/proposal.hpp"

namespace zelto::mls {

struct CachedProposal {
  crypto::Bytes ref;         // its ProposalRef
  std::uint32_t sender = 0;  // the proposer's leaf index
  Proposal proposal;
  // For an Update this member proposed: the private key of the leaf it puts in.
  std::optional<crypto::SecretBytes> own_leaf_private_key;
};

using ProposalCache = std::vector<CachedProposal>;

// The cached proposal of this reference, or none.
const CachedProposal* find_proposal(const ProposalCache& cache, crypto::BytesView ref);

}  // namespace zelto::mls
