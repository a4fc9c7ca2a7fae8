#pragma once
// What a commit's proposals do to the tree (RFC 9420 section 12.3), the same for the committer
// and for those who take the commit in: references looked up in the epoch's cache, then Updates,
// Removes and Adds applied in that order, each checked against the group first.

#include <cstdint>
#include <optional>
#include <vector>

#include "chat-e2e/mls/crypto/cipher_suite.hpp"
#include "chat-e2e/mls/framing/proposal.hpp"
#include "chat-e2e/mls/group/proposal_cache.hpp"
#include "chat-e2e/mls/tree/ratchet_tree.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

// A proposal of a commit with who proposed it. The proposal is the commit's own or the cache's,
// which outlive this.
struct ProposalFrom {
  std::uint32_t sender = 0;  // a leaf index
  const Proposal* proposal = nullptr;
  const CachedProposal* cached = nullptr;  // when the commit named it by reference
  // For an Add of this member's own commit: the KeyPackage it was made from, whose signatures
  // were verified when it was validated (or are ours), so they are not verified again.
  const KeyPackage* held_key_package = nullptr;
};

// Inline proposals are the committer's; a reference the cache does not hold is invalid_proposal.
// Pre-shared key and ReInit proposals are refused with their own errors, either way.
Result<std::vector<ProposalFrom>> resolve_proposals(const std::vector<ProposalOrRef>& items,
                                                    std::uint32_t committer,
                                                    const ProposalCache& cache);

// Whether one proposal may stand against the group as `tree` is: pre-shared keys and ReInit
// refused with their own errors, an Add's key package valid at `now` and of a new member, a
// Remove of a member, an Update of its sender's leaf by a valid update leaf.
Status check_proposal(const RatchetTree& tree, const CipherSuite& suite, crypto::BytesView group_id,
                      const ProposalFrom& item, std::uint64_t now);

struct AppliedProposals {
  // Moved only: a copy's added_key_packages would point into the original.
  AppliedProposals() = default;
  AppliedProposals(AppliedProposals&&) = default;
  AppliedProposals& operator=(AppliedProposals&&) = default;

  std::vector<std::uint32_t> updated;  // leaf indices
  std::vector<std::uint32_t> removed;
  std::vector<std::uint32_t> added;
  // In the order of `added`: the held KeyPackages an own commit was given, or those validated
  // here, kept in `validated_key_packages`.
  std::vector<const KeyPackage*> added_key_packages;
  std::vector<KeyPackage> validated_key_packages;
  // An empty commit, or one that updates or removes, must carry a path.
  bool path_required = false;
};

// Applies the proposals to `tree`; key packages and update leaves are validated at `now`. On
// an error the tree is half changed: the caller works on a copy.
Result<AppliedProposals> apply_proposals(RatchetTree& tree, const CipherSuite& suite,
                                         crypto::BytesView group_id, std::uint32_t committer,
                                         const std::vector<ProposalFrom>& proposals,
                                         std::uint64_t now);

}  // namespace zelto::mls
