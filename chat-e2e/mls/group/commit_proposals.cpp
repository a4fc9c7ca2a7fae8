/*
 * Turns the proposals of a commit into changes on a ratchet tree. resolve_proposals first pairs
 * each entry with the leaf that proposed it, and apply_proposals then goes over that list in
 * several passes, each checking against the tree as the passes before left it. check_proposal
 * tests a single proposal with the same helpers and leaves the tree alone. Proposals and key
 * packages are handed on as pointers, so the commit, the cache and any held key packages must
 * outlive the results.
 */
#include "chat-e2e/mls/group/commit_proposals.hpp"

#include <algorithm>

#include "chat-e2e/mls/group/group.hpp"
#include "chat-e2e/mls/key_packages/key_package_validation.hpp"
#include "chat-e2e/mls/tree/leaf_node_validation.hpp"

namespace zelto::mls {
namespace {

bool holds_member(const RatchetTree& tree, std::uint32_t leaf) {
  return leaf < tree.leaf_count() && tree.leaf(leaf);
}

Error no_member(std::uint32_t leaf) {
  return {ErrorCode::unknown_member, "no member at leaf " + std::to_string(leaf)};
}

bool contains(const std::vector<std::uint32_t>& leaves, std::uint32_t leaf) {
  return std::find(leaves.begin(), leaves.end(), leaf) != leaves.end();
}

// An Update's leaf brings a new encryption key, and neither key may be another member's.
Status check_update_keys(const RatchetTree& tree, std::uint32_t sender, const LeafNodeIn& leaf) {
  // The sender's own leaf is compared too, but only by encryption key. If leaf 2 sends an Update,
  // it may keep its signature key, while repeating its present encryption key is refused at
  // `other` == 2.
  for (std::uint32_t other = 0; other < tree.leaf_count(); ++other) {
    const LeafNode* member = tree.leaf(other);
    if (!member) continue;
    if (member->encryption_key == leaf.encryption_key ||
        (other != sender && member->signature_key == leaf.signature_key))
      return fail(Error{
          ErrorCode::invalid_proposal,
          "the Update's leaf takes a key the member at leaf " + std::to_string(other) + " has"});
  }
  return {};
}

// An Add's key package, of a new member: the held one the Add was made from, checked again
// without its signatures, or the one the Add carries, validated into `validated`, which has
// room for it (a pointer to it is kept).
Result<const KeyPackage*> checked_add(const RatchetTree& tree, const CipherSuite& suite,
                                      const Add& add, const KeyPackage* held, std::uint64_t now,
                                      std::vector<KeyPackage>& validated) {
  const KeyPackage* key_package = held;
  // The held package counts only if its content equals what the Add carries; otherwise, or with
  // none held, the carried one gets the full validation.
  if (held && held->content() == add.key_package) {
    ZELTO_TRY_VOID(revalidate_key_package(*held, suite.id(), now));
  } else {
    ZELTO_TRY(auto valid, validate_key_package(add.key_package, suite.id(), now));
    // If this grew the vector past its capacity, the elements would move and pointers returned for
    // earlier Adds would dangle. apply_proposals reserves for that reason.
    validated.push_back(std::move(valid));
    key_package = &validated.back();
  }
  ZELTO_TRY_VOID(check_new_member(tree, *key_package));
  return key_package;
}

// An Update's leaf, validated, from a member, with keys of its own.
Result<LeafNode> checked_update(const RatchetTree& tree, const CipherSuite& suite,
                                crypto::BytesView group_id, std::uint32_t sender,
                                const Update& update, std::uint64_t now) {
  if (!holds_member(tree, sender)) return fail(no_member(sender));
  ZELTO_TRY_VOID(check_update_keys(tree, sender, update.leaf_node));
  // The binding ties the leaf's signature to this group and this sender's place, so a leaf signed
  // for another group or index does not pass.
  return validate_leaf_node(
      update.leaf_node, {&suite, LeafNodeSource::update, LeafNodeBinding{group_id, sender}, now});
}

}  // namespace

Result<std::vector<ProposalFrom>> resolve_proposals(const std::vector<ProposalOrRef>& items,
                                                    std::uint32_t committer,
                                                    const ProposalCache& cache) {
  std::vector<ProposalFrom> resolved;
  for (const ProposalOrRef& item : items) {
    if (const auto* proposal = std::get_if<Proposal>(&item.value)) {
      resolved.push_back({committer, proposal, nullptr});
    } else {
      const CachedProposal* cached = find_proposal(cache, std::get<crypto::Bytes>(item.value));
      if (!cached)
        return fail(Error{ErrorCode::invalid_proposal,
                          "the commit names a proposal this member does not hold"});
      // The proposer recorded in the cache is used, not the committer; the ban on committing one's
      // own Update and the choice of leaf to replace both rest on it.
      resolved.push_back({cached->sender, &cached->proposal, cached});
    }
    ZELTO_TRY_VOID(require_supported(*resolved.back().proposal));
  }
  return resolved;
}

Status check_proposal(const RatchetTree& tree, const CipherSuite& suite, crypto::BytesView group_id,
                      const ProposalFrom& item, std::uint64_t now) {
  ZELTO_TRY_VOID(require_supported(*item.proposal));
  if (const auto* add = std::get_if<Add>(&item.proposal->body)) {
    // Scratch room for one key package. The pointer checked_add returns is dropped, so nothing
    // refers to it after the return.
    std::vector<KeyPackage> validated;
    ZELTO_TRY_VOID(checked_add(tree, suite, *add, item.held_key_package, now, validated));
    return {};
  }
  if (const auto* remove = std::get_if<Remove>(&item.proposal->body))
    return holds_member(tree, remove->removed) ? Status{}
                                               : Status{fail(no_member(remove->removed))};
  if (const auto* update = std::get_if<Update>(&item.proposal->body)) {
    ZELTO_TRY_VOID(checked_update(tree, suite, group_id, item.sender, *update, now));
    return {};
  }
  // An ExternalInit gets this far, since require_supported lets it through for external commits.
  return fail(
      Error{ErrorCode::invalid_proposal, "only Add, Update and Remove proposals are taken here"});
}

Result<AppliedProposals> apply_proposals(RatchetTree& tree, const CipherSuite& suite,
                                         crypto::BytesView group_id, std::uint32_t committer,
                                         const std::vector<ProposalFrom>& proposals,
                                         std::uint64_t now) {
  AppliedProposals applied;
  applied.path_required = proposals.empty();
  // Done before the tree is touched. The passes below skip what is not theirs, so without this
  // loop another type would be ignored in silence.
  for (const ProposalFrom& item : proposals) {
    const auto type = item.proposal->type();
    if (type != ProposalType::add && type != ProposalType::update && type != ProposalType::remove)
      return fail(Error{ErrorCode::invalid_proposal,
                        "only Add, Update and Remove proposals are taken in a commit here"});
  }
  for (const ProposalFrom& item : proposals) {
    const auto* update = std::get_if<Update>(&item.proposal->body);
    if (!update) continue;
    // Inline proposals carry the committer as sender, so this refuses every inline Update as well
    // as a cached one of the committer's.
    if (item.sender == committer)
      return fail(Error{ErrorCode::invalid_commit, "a committer does not commit its own Update"});
    if (contains(applied.updated, item.sender))
      return fail(Error{ErrorCode::invalid_commit, "one leaf updated twice"});
    // Earlier Updates are already in the tree: if leaf 1 has just taken key K, an Update of leaf 3
    // to K fails here.
    ZELTO_TRY(auto leaf, checked_update(tree, suite, group_id, item.sender, *update, now));
    ZELTO_TRY_VOID(tree.update_leaf(item.sender, std::move(leaf)));
    applied.updated.push_back(item.sender);
    applied.path_required = true;
  }
  for (const ProposalFrom& item : proposals) {
    const auto* remove = std::get_if<Remove>(&item.proposal->body);
    if (!remove) continue;
    if (remove->removed == committer)
      return fail(Error{ErrorCode::invalid_commit, "a member cannot remove itself by a commit"});
    // Removing an updated leaf would otherwise succeed, as it is still in the tree. A leaf removed
    // twice needs no test of its own: the second Remove finds no member there.
    if (contains(applied.updated, remove->removed))
      return fail(Error{ErrorCode::invalid_commit, "one leaf both updated and removed"});
    ZELTO_TRY_VOID(check_proposal(tree, suite, group_id, item, now));
    ZELTO_TRY_VOID(tree.remove_leaf(remove->removed));
    applied.removed.push_back(remove->removed);
    applied.path_required = true;
  }
  // Counts all Adds, held or not, as an upper bound: with three Adds of which one is held, room is
  // made for three and two are used.
  applied.validated_key_packages.reserve(static_cast<std::size_t>(std::count_if(
      proposals.begin(), proposals.end(),
      [](const ProposalFrom& item) { return item.proposal->type() == ProposalType::add; })));
  for (const ProposalFrom& item : proposals) {
    const auto* add = std::get_if<Add>(&item.proposal->body);
    if (!add) continue;
    // Removes are done by now, so a member removed in this commit no longer stands in the way of
    // an Add for the same client, while Adds earlier in the list do count as members.
    ZELTO_TRY(const KeyPackage* key_package, checked_add(tree, suite, *add, item.held_key_package,
                                                         now, applied.validated_key_packages));
    // The new leaf takes the leftmost blank place, which may be one that a Remove has just freed.
    applied.added.push_back(tree.add_leaf(key_package->leaf_node()));
    applied.added_key_packages.push_back(key_package);
  }
  return applied;
}

}  // namespace zelto::mls
