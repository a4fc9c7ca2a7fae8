#pragma once
// KeyPackage (RFC 9420 section 10): what a client publishes so that others can add it to a
// group: an HPKE init key for the Welcome, the leaf it will occupy, signed by its leaf's
// signature key.
//
// The wire gives a KeyPackageIn, of which nothing is checked; a group adds only a KeyPackage,
// which validate_key_package makes of one that holds, or make_key_package of this member's own.

#include <cstdint>
#include <vector>

#include "base/random.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/crypto/cipher_suite.hpp"
#include "chat-e2e/mls/crypto/labeled_crypto.hpp"
#include "chat-e2e/mls/key_packages/signature_key.hpp"
#include "chat-e2e/mls/tree/leaf_node.hpp"
#include "chat-e2e/mls/wire/error.hpp"
#include "chat-e2e/mls/wire/extension.hpp"
#include "chat-e2e/mls/wire/protocol_version.hpp"
#include "chat-e2e/mls/wire/wire_reader.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {

struct KeyPackageIn {
  // Read as numbers: validation, not the reader, refuses another version or suite.
  std::uint16_t version = protocol_version_mls10;
  std::uint16_t cipher_suite = 0;
  HPKEPublicKey init_key;
  LeafNodeIn leaf_node;
  std::vector<Extension> extensions;
  crypto::Bytes signature;

  bool operator==(const KeyPackageIn&) const = default;
};

struct NewKeyPackage;
struct KeyPackagePrivateKeys;

// A key package a group may add, read only: its content as it travels, and its leaf as the tree
// takes it.
class KeyPackage {
 public:
  const KeyPackageIn& content() const { return content_; }
  std::uint16_t cipher_suite() const { return content_.cipher_suite; }
  const HPKEPublicKey& init_key() const { return content_.init_key; }
  const LeafNode& leaf_node() const { return leaf_node_; }

  bool operator==(const KeyPackage& other) const { return content_ == other.content_; }

 private:
  explicit KeyPackage(KeyPackageIn content)
      : content_(std::move(content)), leaf_node_(content_.leaf_node) {}

  KeyPackageIn content_;
  LeafNode leaf_node_;

  friend Result<KeyPackage> validate_key_package(KeyPackageIn key_package,
                                                 std::uint16_t group_suite, std::uint64_t now);
  friend Result<NewKeyPackage> make_key_package(const CipherSuite& suite,
                                                const Credential& credential,
                                                const SignatureKeyPair& signature_key,
                                                Lifetime lifetime, base::RandomSource& random);
  friend NewKeyPackage restore_key_package(KeyPackageIn key_package, crypto::BytesView ref,
                                           KeyPackagePrivateKeys private_keys);
};

void write_key_package(WireWriter& writer, const KeyPackageIn& key_package);
KeyPackageIn read_key_package(WireReader& reader);
Result<crypto::Bytes> encode_key_package(const KeyPackageIn& key_package);
Result<KeyPackageIn> decode_key_package(crypto::BytesView input);

Result<crypto::Bytes> key_package_tbs(const KeyPackageIn& key_package);
// Fills in key_package.signature, with the leaf's signature private key.
Status sign_key_package(KeyPackageIn& key_package, SigningKey signature_private_key);
// bad_signature unless the leaf's signature key signed the package.
Status verify_key_package_signature(const KeyPackageIn& key_package);

// KeyPackageRef: RefHash("MLS 1.0 KeyPackage Reference", the encoded key package).
Result<crypto::Bytes> key_package_ref(const KeyPackageIn& key_package);

}  // namespace zelto::mls
