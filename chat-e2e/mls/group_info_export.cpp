/*
 * Builds the GroupInfo a member hands out and, for the receiving side, gets a verified tree back
 * out of one. The export puts the whole ratchet tree and the external public key into extensions
 * and signs last. The reading side picks a tree, validates it against the tree hash in the group
 * context, and only then takes the signer's key from it to verify the signature.
 */
#include "chat-e2e/mls/group_info_export.hpp"

#include "chat-e2e/mls/ratchet_tree_extension.hpp"
#include "chat-e2e/mls/transcript_hash.hpp"
#include "chat-e2e/mls/tree_validation.hpp"

namespace zelto::mls {

Result<GroupInfo> signed_group_info(const CipherSuite& suite, const EpochState& epoch,
                                    std::uint32_t signer, crypto::BytesView signature_private_key) {
  auto tree_bytes = encode_ratchet_tree(epoch.tree);
  if (!tree_bytes.ok()) return tree_bytes.take_error();
  auto external_key = external_public_key(suite, epoch.secrets.external_secret);
  if (!external_key.ok()) return external_key.take_error();
  // The signature starts empty and is filled in below, once the fields it covers are in place.
  GroupInfo group_info{
      epoch.context,
      {{ratchet_tree_extension_type, std::move(tree_bytes).value()},
       external_pub_extension(external_key.value())},
      confirmation_tag(epoch.secrets.confirmation_key, epoch.context.confirmed_transcript_hash),
      signer,
      {}};
  if (auto status = sign_group_info(group_info, signature_private_key); !status.ok())
    return status.take_error();
  return group_info;
}

Result<RatchetTree> verified_group_info_tree(const GroupInfo& group_info, const CipherSuite& suite,
                                             const std::optional<RatchetTree>& given_tree) {
  std::optional<RatchetTree> tree;
  // A later extension of this type replaces an earlier one; one that does not decode ends the
  // call.
  for (const Extension& extension : group_info.extensions)
    if (extension.type == ratchet_tree_extension_type) {
      auto decoded = decode_ratchet_tree(extension.data);
      if (!decoded.ok()) return decoded.take_error();
      tree = std::move(decoded).value();
    }
  // The caller's tree counts only when no extension gave one, and passes the same validation.
  if (!tree) tree = given_tree;
  if (!tree) return Error{ErrorCode::tree_invalid, "the GroupInfo carries no ratchet tree"};
  if (auto status = validate_ratchet_tree(*tree, suite, group_info.group_context.group_id,
                                          group_info.group_context.tree_hash);
      !status.ok())
    return status.take_error();
  // The index comes from the message, so it is bounded before the lookup; a blank leaf gives null
  // and is refused as well.
  const LeafNode* signer =
      group_info.signer < tree->leaf_count() ? tree->leaf(group_info.signer) : nullptr;
  if (!signer) return Error{ErrorCode::unknown_member, "the GroupInfo's signer is no member"};
  if (auto status = verify_group_info(group_info, signer->signature_key); !status.ok())
    return status.take_error();
  return std::move(*tree);
}

Result<GroupInfo> Group::group_info() const {
  if (removed_) return Error{ErrorCode::unknown_member, "this member was removed"};
  return signed_group_info(*suite_, state_, own_leaf_, signature_private_key_);
}

}  // namespace zelto::mls
