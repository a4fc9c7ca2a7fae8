#pragma once
// KeyPackage (RFC 9420 section 10): what a client publishes so that others can add it to a
// group: an HPKE init key for the Welcome, the leaf it will occupy, signed by its leaf's
// signature key.

#include <cstdint>
#include <vector>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/tree/leaf_node.hpp"
#include "chat-e2e/mls/wire/error.hpp"
#include "chat-e2e/mls/wire/extension.hpp"
#include "chat-e2e/mls/wire/protocol_version.hpp"
#include "chat-e2e/mls/wire/wire_reader.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {

struct KeyPackage {
  // Read as numbers: validation, not the reader, refuses another version or suite.
  std::uint16_t version = protocol_version_mls10;
  std::uint16_t cipher_suite = 0;
  HPKEPublicKey init_key;
  LeafNode leaf_node;
  std::vector<Extension> extensions;
  crypto::Bytes signature;

  bool operator==(const KeyPackage&) const = default;
};

void write_key_package(WireWriter& writer, const KeyPackage& key_package);
KeyPackage read_key_package(WireReader& reader);
Result<crypto::Bytes> encode_key_package(const KeyPackage& key_package);
Result<KeyPackage> decode_key_package(crypto::BytesView input);

Result<crypto::Bytes> key_package_tbs(const KeyPackage& key_package);
// Fills in key_package.signature, with the leaf's signature private key.
Status sign_key_package(KeyPackage& key_package, crypto::BytesView signature_private_key);
// bad_signature unless the leaf's signature key signed the package.
Status verify_key_package_signature(const KeyPackage& key_package);

// KeyPackageRef: RefHash("MLS 1.0 KeyPackage Reference", the encoded key package).
Result<crypto::Bytes> key_package_ref(const KeyPackage& key_package);

}  // namespace zelto::mls
