#pragma once
// GroupInfo (RFC 9420 section 12.4.3): what a joiner needs to know of the group, signed by the
// member at the `signer` leaf. It travels inside a Welcome, or on its own for joining by
// external commit, with the external public key and, in this system's groups, the ratchet tree
// among its extensions.

#include <cstdint>
#include <optional>
#include <vector>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/crypto/labeled_crypto.hpp"
#include "chat-e2e/mls/key_schedule/group_context.hpp"
#include "chat-e2e/mls/wire/error.hpp"
#include "chat-e2e/mls/wire/extension.hpp"
#include "chat-e2e/mls/wire/wire_reader.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {

constexpr std::uint16_t ratchet_tree_extension_type = 2;
constexpr std::uint16_t external_pub_extension_type = 4;

struct GroupInfo {
  GroupContext group_context;
  std::vector<Extension> extensions;
  crypto::Bytes confirmation_tag;
  std::uint32_t signer = 0;
  crypto::Bytes signature;

  bool operator==(const GroupInfo&) const = default;
};

void write_group_info(WireWriter& writer, const GroupInfo& group_info);
GroupInfo read_group_info(WireReader& reader);
Result<crypto::Bytes> encode_group_info(const GroupInfo& group_info);
Result<GroupInfo> decode_group_info(crypto::BytesView input);

// Fills in group_info.signature over GroupInfoTBS, with the signer leaf's private key.
Status sign_group_info(GroupInfo& group_info, SigningKey signature_private_key);
// bad_signature unless the signer leaf's key signed it.
Status verify_group_info(const GroupInfo& group_info, crypto::BytesView signer_public_key);

// ExternalPub{external_pub} as an extension, and read back: nothing when the GroupInfo has no
// such extension, an error when it is malformed.
Extension external_pub_extension(crypto::BytesView external_public_key);
Result<std::optional<crypto::Bytes>> external_pub(const GroupInfo& group_info);

}  // namespace zelto::mls
