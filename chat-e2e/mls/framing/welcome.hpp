#pragma once
// Welcome (RFC 9420 section 12.4.3.1): how new members learn the group. The GroupInfo is
// encrypted under a key from the joiner secret; the joiner secret, in GroupSecrets, is sealed to
// each new member's init key, next to the reference of the key package it was added by.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/random.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/crypto/cipher_suite.hpp"
#include "chat-e2e/mls/crypto/hpke_ciphertext.hpp"
#include "chat-e2e/mls/framing/group_info.hpp"
#include "chat-e2e/mls/key_schedule/pre_shared_key_id.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

struct GroupSecrets {
  crypto::SecretBytes joiner_secret;
  // The secret of the lowest node of the committer's path that the new member is below.
  std::optional<crypto::SecretBytes> path_secret;
  std::vector<PreSharedKeyID> psks;

  bool operator==(const GroupSecrets&) const = default;
};

struct EncryptedGroupSecrets {
  crypto::Bytes new_member;  // KeyPackageRef
  HpkeCiphertext encrypted_group_secrets;

  bool operator==(const EncryptedGroupSecrets&) const = default;
};

struct Welcome {
  std::uint16_t cipher_suite = 0;
  std::vector<EncryptedGroupSecrets> secrets;
  crypto::Bytes encrypted_group_info;

  bool operator==(const Welcome&) const = default;
};

void write_group_secrets(WireWriter& writer, const GroupSecrets& secrets);
GroupSecrets read_group_secrets(WireReader& reader);
Result<crypto::Bytes> encode_group_secrets(const GroupSecrets& secrets);
Result<GroupSecrets> decode_group_secrets(crypto::BytesView input);

void write_welcome(WireWriter& writer, const Welcome& welcome);
Welcome read_welcome(WireReader& reader);

// Who a Welcome is for: the key package's reference and init key, and the path secret the
// committer has for that member's place in the tree.
struct WelcomeRecipient {
  crypto::Bytes key_package_ref;
  crypto::Bytes init_key;
  std::optional<crypto::SecretBytes> path_secret;
};

// The signed GroupInfo encrypted once, and the joiner secret sealed to each recipient.
Result<Welcome> seal_welcome(const CipherSuite& suite, const GroupInfo& group_info,
                             crypto::BytesView joiner_secret,
                             const std::vector<WelcomeRecipient>& recipients,
                             base::RandomSource& random);
// The group secrets for our key package: wrong_suite for another suite, not_for_this_member when
// the Welcome holds none for it, psk_not_supported when they name pre-shared keys.
Result<GroupSecrets> open_group_secrets(const CipherSuite& suite, const Welcome& welcome,
                                        crypto::BytesView key_package_ref,
                                        crypto::BytesView init_private_key);
// The GroupInfo, decrypted with the key and nonce of the joiner secret. Its signature and
// confirmation tag are for the caller to check, who knows the signer's key.
Result<GroupInfo> open_group_info(const Welcome& welcome, crypto::BytesView joiner_secret);

}  // namespace zelto::mls
