#pragma once
// Making this client's key package: fresh init and leaf encryption keys of the suite's KEM, a
// key package leaf with exactly this system's capabilities, both signed with the member's
// signature key.

#include "base/random.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/crypto/cipher_suite.hpp"
#include "chat-e2e/mls/key_packages/key_package.hpp"
#include "chat-e2e/mls/key_packages/signature_key.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

// What only the maker holds: the Welcome opens with the init key, the tree's messages to this
// leaf with the encryption key.
struct KeyPackagePrivateKeys {
  crypto::SecretBytes init_private_key;
  crypto::SecretBytes encryption_private_key;
};

struct NewKeyPackage {
  KeyPackage key_package;
  crypto::Bytes ref;  // its KeyPackageRef
  KeyPackagePrivateKeys private_keys;
};

// Versions [mls10], suites [this suite], no extensions, no proposals, credentials [basic].
Capabilities own_capabilities(const CipherSuite& suite);

Result<NewKeyPackage> make_key_package(const CipherSuite& suite, const Credential& credential,
                                       const SignatureKeyPair& signature_key, Lifetime lifetime,
                                       base::RandomSource& random);

// This member's own key package read back from its own store, where only make_key_package's
// packages are written.
NewKeyPackage restore_key_package(KeyPackageIn key_package, crypto::BytesView ref,
                                  KeyPackagePrivateKeys private_keys);

}  // namespace zelto::mls
