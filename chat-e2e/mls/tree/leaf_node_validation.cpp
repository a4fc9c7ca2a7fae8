/*
 * Decides whether a leaf may be used, running the cheap field checks first and the signature check
 * last. The first broken rule ends the check with its own error. Validation is that check followed
 * by wrapping the same leaf, unchanged, as a LeafNode.
 */
#include "chat-e2e/mls/tree/leaf_node_validation.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "chat-e2e/mls/wire/protocol_version.hpp"

namespace zelto::mls {
namespace {

bool lists(const std::vector<std::uint16_t>& values, std::uint16_t value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

Error invalid(std::string text) { return {ErrorCode::invalid_leaf_node, std::move(text)}; }

}  // namespace

Status check_leaf_node(const LeafNodeIn& leaf, const LeafNodeExpectations& expected) {
  // The suite pointer is null by default and is used at once, so each caller has to set it.
  const CipherSuite& suite = *expected.suite;
  if (expected.source && leaf.source != *expected.source) {
    return fail(invalid("the leaf node comes from another source than expected here"));
  }
  if (leaf.encryption_key.size() != suite.hpke().kem().public_key_bytes()) {
    return fail(invalid("the leaf's encryption key is not a key of the group's suite"));
  }
  if (leaf.source == LeafNodeSource::key_package) {
    if (leaf.lifetime.not_before > leaf.lifetime.not_after) {
      return fail(invalid("the leaf's lifetime ends before it begins"));
    }
    // Both ends are allowed: for a lifetime of 100 to 200, a time of 200 passes and 201 fails.
    // Without a time, only the order of the ends is checked.
    if (expected.now &&
        (*expected.now < leaf.lifetime.not_before || *expected.now > leaf.lifetime.not_after)) {
      return fail(invalid("the leaf is outside its lifetime"));
    }
  }
  const Capabilities& capabilities = leaf.capabilities;
  if (!lists(capabilities.versions, protocol_version_mls10)) {
    return fail(invalid("the leaf's capabilities lack protocol version mls10"));
  }
  if (!lists(capabilities.cipher_suites, suite.id())) {
    return fail(invalid("the leaf's capabilities lack cipher suite " + std::to_string(suite.id())));
  }
  if (!lists(capabilities.credentials, credential_type_basic)) {
    return fail(invalid("the leaf's capabilities lack its own credential type, basic"));
  }
  // One unlisted extension type is enough to refuse the leaf; a leaf with no extensions passes.
  for (const Extension& extension : leaf.extensions) {
    if (!lists(capabilities.extensions, extension.type)) {
      return fail(invalid("the leaf carries extension " + std::to_string(extension.type) +
                          " that its capabilities do not list"));
    }
  }
  // Skips only the signature, so the rules above hold for these leaves too.
  if (expected.signature_verified) return {};
  return verify_leaf_node_signature(leaf, expected.binding);
}

Result<LeafNode> validate_leaf_node(LeafNodeIn leaf, const LeafNodeExpectations& expected) {
  ZELTO_TRY_VOID(check_leaf_node(leaf, expected));
  return LeafNode(std::move(leaf));
}

}  // namespace zelto::mls
