/*
 * Builds a key package together with the private keys its owner must keep. The fields are filled
 * from the inside out: leaf, leaf signature, package, package signature, reference. Each step
 * covers the ones before it, so a field changed later would invalidate what follows.
 */
#include "chat-e2e/mls/new_key_package.hpp"

#include "chat-e2e/mls/group_context.hpp"

namespace zelto::mls {

Capabilities own_capabilities(const CipherSuite& suite) {
  // The values are positional; the empty lists declare no additional extensions or proposals.
  return {{protocol_version_mls10}, {suite.id()}, {}, {}, {credential_type_basic}};
}

Result<NewKeyPackage> make_key_package(const CipherSuite& suite, const Credential& credential,
                                       const SignatureKeyPair& signature_key, Lifetime lifetime,
                                       crypto::RandomSource& random) {
  const hpke::Kem& kem = suite.hpke().kem();
  // Two independent pairs: the init key serves the Welcome, the encryption key stays with the leaf
  // in the tree.
  auto init = kem.generate_key_pair(random);
  if (!init.ok()) return from_crypto(init.error());
  auto encryption = kem.generate_key_pair(random);
  if (!encryption.ok()) return from_crypto(encryption.error());

  NewKeyPackage made;
  LeafNode& leaf = made.key_package.leaf_node;
  leaf.encryption_key = std::move(encryption.value().public_key);
  leaf.signature_key = signature_key.public_key;
  leaf.credential = credential;
  leaf.capabilities = own_capabilities(suite);
  leaf.source = LeafNodeSource::key_package;
  leaf.lifetime = lifetime;
  // No group is passed, because a leaf in a key package is signed before it belongs to one.
  if (auto signed_leaf = sign_leaf_node(leaf, signature_key.private_key, std::nullopt);
      !signed_leaf.ok()) {
    return signed_leaf.take_error();
  }
  made.key_package.version = protocol_version_mls10;
  made.key_package.cipher_suite = suite.id();
  made.key_package.init_key = std::move(init.value().public_key);
  if (auto signed_package = sign_key_package(made.key_package, signature_key.private_key);
      !signed_package.ok()) {
    return signed_package.take_error();
  }
  // Computed last, as the reference hashes the whole package including its signature.
  auto ref = key_package_ref(made.key_package);
  if (!ref.ok()) return ref.take_error();
  made.ref = std::move(ref.value());
  made.private_keys.init_private_key = std::move(init.value().private_key);
  made.private_keys.encryption_private_key = std::move(encryption.value().private_key);
  return made;
}

}  // namespace zelto::mls
