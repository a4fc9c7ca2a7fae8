#pragma once
// Joining a group from a Welcome, in two steps: staging opens and checks it (the group secrets
// for our key package, the GroupInfo's signature by its signer leaf and its confirmation tag, the
// ratchet tree it carries), so the caller can look at the group before it keeps it.

#include <cstdint>
#include <vector>

#include "chat-e2e/mls/framing/welcome.hpp"
#include "chat-e2e/mls/group/group.hpp"

namespace zelto::mls {

class StagedWelcome {
 public:
  // Opens the Welcome with the key package this member was added by and its private keys. The
  // tree comes from the GroupInfo, or from `given_tree` when the GroupInfo carries none; either
  // way it is validated against the GroupInfo's tree hash.
  static Result<StagedWelcome> stage(const Welcome& welcome, const NewKeyPackage& own_key_package,
                                     const SignatureKeyPair& signature_key,
                                     const std::optional<RatchetTree>& given_tree = {});

  const CipherSuite& suite() const { return group_.suite(); }
  const GroupContext& context() const { return group_.context(); }
  const RatchetTree& tree() const { return group_.tree(); }
  // Leaf indices of the members, and ours among them.
  std::vector<std::uint32_t> members() const { return group_.members(); }
  std::uint32_t own_leaf() const { return group_.own_leaf(); }
  std::uint32_t signer() const { return signer_; }

  // The group, to keep.
  Group join() && { return std::move(group_); }

 private:
  StagedWelcome(Group group, std::uint32_t signer) : group_(std::move(group)), signer_(signer) {}
  Group group_;
  std::uint32_t signer_;
};

}  // namespace zelto::mls
