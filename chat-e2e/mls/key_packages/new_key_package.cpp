/*
 * Makes this client's own key package, or puts one together again from stored parts. Making runs
 * from the inside out: two key pairs, the signed leaf, the signed package around it, then the
 * reference over the result. The private halves stay beside the package and never enter its
 * content.
 */
#include "chat-e2e/mls/key_packages/new_key_package.hpp"

#include "chat-e2e/mls/wire/protocol_version.hpp"

namespace zelto::mls {

Capabilities own_capabilities(const CipherSuite& suite) {
  return {{protocol_version_mls10}, {suite.id()}, {}, {}, {credential_type_basic}};
}

Result<NewKeyPackage> make_key_package(const CipherSuite& suite, const Credential& credential,
                                       const SignatureKeyPair& signature_key, Lifetime lifetime,
                                       base::RandomSource& random) {
  const hpke::Kem& kem = suite.hpke().kem();
  auto init = kem.generate_key_pair(random);
  if (!init.ok()) return fail(from_crypto(init.error()));
  // A second, separate pair: validation refuses a package whose init key equals its leaf's
  // encryption key.
  auto encryption = kem.generate_key_pair(random);
  if (!encryption.ok()) return fail(from_crypto(encryption.error()));

  LeafNodeIn leaf;
  leaf.encryption_key = std::move(encryption.value().public_key);
  leaf.signature_key = signature_key.public_key;
  leaf.credential = credential;
  leaf.capabilities = own_capabilities(suite);
  leaf.source = LeafNodeSource::key_package;
  leaf.lifetime = lifetime;
  KeyPackageIn content;
  // A key package leaf belongs to no group yet, so it is signed without a group id and leaf index.
  ZELTO_TRY(content.leaf_node,
            sign_leaf_node(std::move(leaf), signature_key.private_key, std::nullopt));
  content.version = protocol_version_mls10;
  content.cipher_suite = suite.id();
  content.init_key = std::move(init.value().public_key);
  // Every other field is set by now; a change after this line would break the signature and the
  // reference.
  ZELTO_TRY_VOID(sign_key_package(content, signature_key.private_key));
  ZELTO_TRY(auto ref, key_package_ref(content));
  return NewKeyPackage{
      KeyPackage(std::move(content)),
      std::move(ref),
      {std::move(init.value().private_key), std::move(encryption.value().private_key)}};
}

// Nothing is verified or recomputed: the reference and private keys are taken as given and must
// belong to this package.
NewKeyPackage restore_key_package(KeyPackageIn key_package, crypto::BytesView ref,
                                  KeyPackagePrivateKeys private_keys) {
  return NewKeyPackage{
      KeyPackage(std::move(key_package)), {ref.begin(), ref.end()}, std::move(private_keys)};
}

}  // namespace zelto::mls
