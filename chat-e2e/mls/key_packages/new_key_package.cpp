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
  auto encryption = kem.generate_key_pair(random);
  if (!encryption.ok()) return fail(from_crypto(encryption.error()));

  NewKeyPackage made;
  LeafNode& leaf = made.key_package.leaf_node;
  leaf.encryption_key = std::move(encryption.value().public_key);
  leaf.signature_key = signature_key.public_key;
  leaf.credential = credential;
  leaf.capabilities = own_capabilities(suite);
  leaf.source = LeafNodeSource::key_package;
  leaf.lifetime = lifetime;
  ZELTO_TRY_VOID(sign_leaf_node(leaf, signature_key.private_key, std::nullopt));
  made.key_package.version = protocol_version_mls10;
  made.key_package.cipher_suite = suite.id();
  made.key_package.init_key = std::move(init.value().public_key);
  ZELTO_TRY_VOID(sign_key_package(made.key_package, signature_key.private_key));
  ZELTO_TRY(made.ref, key_package_ref(made.key_package));
  made.private_keys.init_private_key = std::move(init.value().private_key);
  made.private_keys.encryption_private_key = std::move(encryption.value().private_key);
  return made;
}

}  // namespace zelto::mls
