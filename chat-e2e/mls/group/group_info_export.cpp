/*
 * Makes the signed GroupInfo that newcomers join from, and checks one on the joiner's side. The
 * check runs from tree to signer's leaf to signature, because the key that verifies the signature
 * is itself found in the tree.
 */
#include "chat-e2e/mls/group/group_info_export.hpp"

#include "chat-e2e/mls/framing/transcript_hash.hpp"
#include "chat-e2e/mls/tree/ratchet_tree_extension.hpp"
#include "chat-e2e/mls/tree/tree_validation.hpp"

namespace zelto::mls {

Result<GroupInfo> signed_group_info(const CipherSuite& suite, const EpochState& epoch,
                                    std::uint32_t signer, SigningKey signature_private_key) {
  ZELTO_TRY(auto tree_bytes, encode_ratchet_tree(epoch.tree));
  ZELTO_TRY(auto external_key, external_public_key(suite, epoch.secrets.external_secret));
  GroupInfo group_info{
      epoch.context,
      {{ratchet_tree_extension_type, std::move(tree_bytes)}, external_pub_extension(external_key)},
      confirmation_tag(epoch.secrets.confirmation_key, epoch.context.confirmed_transcript_hash),
      signer,
      {}};
  // Signed last, once the context, extensions, tag and signer index are in place; the signature
  // field is empty until then.
  ZELTO_TRY_VOID(sign_group_info(group_info, signature_private_key));
  return group_info;
}

Result<RatchetTree> verified_group_info_tree(const GroupInfo& group_info, const CipherSuite& suite,
                                             const std::optional<RatchetTree>& given_tree) {
  std::optional<RatchetTree> tree;
  for (const Extension& extension : group_info.extensions)
    if (extension.type == ratchet_tree_extension_type) {
      ZELTO_TRY(tree, decode_ratchet_tree(extension.data));
    }
  // A tree carried in the GroupInfo wins over the one given.
  if (!tree) tree = given_tree;
  if (!tree) return fail(Error{ErrorCode::tree_invalid, "the GroupInfo carries no ratchet tree"});
  ZELTO_TRY_VOID(validate_ratchet_tree(*tree, suite, group_info.group_context.group_id,
                                       group_info.group_context.tree_hash));
  // The index comes from the message, so it is held against the leaf count before the lookup: in a
  // tree of 4 leaves, signer 4 gives null, as does a blank leaf.
  const LeafNode* signer =
      group_info.signer < tree->leaf_count() ? tree->leaf(group_info.signer) : nullptr;
  if (!signer) return fail(Error{ErrorCode::unknown_member, "the GroupInfo's signer is no member"});
  ZELTO_TRY_VOID(verify_group_info(group_info, signer->signature_key));
  return std::move(*tree);
}

Result<GroupInfo> Group::group_info() const {
  if (removed_) return fail(Error{ErrorCode::unknown_member, "this member was removed"});
  return signed_group_info(*suite_, state_, own_leaf_, signing_key());
}

}  // namespace zelto::mls
