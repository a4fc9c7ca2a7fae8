/*
 * Decides whether a key package fits a group, with one set of rules for two callers. A package
 * fresh from the wire has its signatures verified and comes out as a KeyPackage; one that already
 * is a KeyPackage is held to the same rules without that work. The first rule broken decides the
 * error returned.
 */
#include "chat-e2e/mls/key_packages/key_package_validation.hpp"

#include <string>

#include "chat-e2e/mls/crypto/cipher_suite.hpp"
#include "chat-e2e/mls/tree/leaf_node_validation.hpp"
#include "chat-e2e/mls/wire/protocol_version.hpp"

namespace zelto::mls {

namespace {

Status check_key_package(const KeyPackageIn& key_package, std::uint16_t group_suite,
                         std::uint64_t now, bool signatures_verified) {
  if (key_package.version != protocol_version_mls10) {
    return fail(Error{ErrorCode::invalid_key_package,
                      "key package of protocol version " + std::to_string(key_package.version)});
  }
  // Looked up before the comparison, so an unsupported suite fails here; the suite found also
  // gives the key length and the leaf check below.
  ZELTO_TRY(auto suite, cipher_suite(key_package.cipher_suite));
  if (key_package.cipher_suite != group_suite) {
    return fail(Error{ErrorCode::wrong_suite,
                      "key package of cipher suite " + std::to_string(key_package.cipher_suite) +
                          " for a group of suite " + std::to_string(group_suite)});
  }
  // This compares the length alone, against the public key size of the suite's KEM.
  if (key_package.init_key.size() != suite->hpke().kem().public_key_bytes()) {
    return fail(Error{ErrorCode::invalid_key_package, "the init key is not a key of the suite"});
  }
  if (key_package.init_key == key_package.leaf_node.encryption_key) {
    return fail(Error{ErrorCode::invalid_key_package,
                      "the init key and the leaf's encryption key are the same"});
  }
  // The flag skips the package's signature here and is handed on to the leaf check for the leaf's
  // own.
  if (!signatures_verified) ZELTO_TRY_VOID(verify_key_package_signature(key_package));
  return check_leaf_node(key_package.leaf_node, {suite, LeafNodeSource::key_package, std::nullopt,
                                                 now, signatures_verified});
}

}  // namespace

Result<KeyPackage> validate_key_package(KeyPackageIn key_package, std::uint16_t group_suite,
                                        std::uint64_t now) {
  // The check reads the package before it is moved, so a KeyPackage is made only from content that
  // passed.
  ZELTO_TRY_VOID(check_key_package(key_package, group_suite, now, false));
  return KeyPackage(std::move(key_package));
}

Status revalidate_key_package(const KeyPackage& key_package, std::uint16_t group_suite,
                              std::uint64_t now) {
  return check_key_package(key_package.content(), group_suite, now, true);
}

}  // namespace zelto::mls
