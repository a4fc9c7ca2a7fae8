#pragma once
// The GroupInfo of an epoch as a member signs it, for those who join: by a Welcome, or from
// outside by an external commit. It carries the ratchet tree and the external public key.
// And the other side: what a joiner checks of a GroupInfo before it trusts its tree.

#include <cstdint>
#include <optional>

#include "chat-e2e/mls/crypto/cipher_suite.hpp"
#include "chat-e2e/mls/framing/group_info.hpp"
#include "chat-e2e/mls/group/group.hpp"
#include "chat-e2e/mls/tree/ratchet_tree.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

// The GroupInfo of `epoch`, signed by the member at `signer`: its confirmation tag made again
// from the epoch's confirmation key and transcript hash.
Result<GroupInfo> signed_group_info(const CipherSuite& suite, const EpochState& epoch,
                                    std::uint32_t signer, SigningKey signature_private_key);

// The GroupInfo's tree (from its extension, or `given_tree` when it carries none), valid and of
// the GroupInfo's tree hash, with the GroupInfo signed by its signer leaf.
Result<RatchetTree> verified_group_info_tree(const GroupInfo& group_info, const CipherSuite& suite,
                                             const std::optional<RatchetTree>& given_tree);

}  // namespace zelto::mls
