// Leaf nodes, key packages and update paths on the wire: the published ones read and write back
// byte for byte, their signatures and references hold, and malformed input is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "chat-e2e/crypto/ed25519.hpp"
#include "chat-e2e/mls/key_packages/key_package.hpp"
#include "chat-e2e/mls/tree/leaf_node.hpp"
#include "chat-e2e/mls/tree/update_path.hpp"
#include "chat-e2e/test_vectors.hpp"
#include "strict_decoding.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;
using crypto::BytesView;
using test::from_hex;
using test::hex_at;
using test::to_hex;
using test_support::expect_strict;

// MLSMessage{version mls10, wire_format mls_key_package} in front of a key package.
constexpr std::size_t key_package_message_header_bytes = 4;

Bytes key_package_bytes(const nlohmann::json& message_case, const char* key) {
  const Bytes message = hex_at(message_case, key);
  // The header is dropped without being read, so the input must be a key package message of at
  // least that length.
  return {message.begin() + key_package_message_header_bytes, message.end()};
}

TEST(TreeStructsCodec, published_key_packages_round_trip_and_their_signatures_hold) {
  const auto cases = test::testdata_json("mls/messages.json");
  ASSERT_FALSE(cases.empty());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Bytes encoded = key_package_bytes(cases[i], "mls_key_package");
    auto key_package = decode_key_package(encoded);
    ASSERT_TRUE(key_package.ok()) << key_package.error().text;
    EXPECT_EQ(to_hex(encode_key_package(key_package.value()).value()), to_hex(encoded));
    // The codec is the same in every suite; the signatures are Ed25519 only in ours.
    const int suite = key_package.value().cipher_suite;
    if (suite == 1) {
      // Two separate signatures: one over the whole package and one over the leaf inside it. The
      // leaf is checked without a binding because a key package is made before its owner has a
      // place in any group.
      EXPECT_TRUE(verify_key_package_signature(key_package.value()).ok());
      EXPECT_TRUE(verify_leaf_node_signature(key_package.value().leaf_node, std::nullopt).ok());
    } else {
      std::printf("skipped messages case %zu signatures: cipher suite %d is outside the profile\n",
                  i, suite);
    }

    // An Update proposal is a leaf node alone.
    const Bytes leaf = hex_at(cases[i], "update_proposal");
    // The published body has no proposal type in front, so the leaf decoder can take it as it is.
    auto leaf_node = decode_leaf_node(leaf);
    ASSERT_TRUE(leaf_node.ok()) << leaf_node.error().text;
    EXPECT_EQ(leaf_node.value().source, LeafNodeSource::update);
    EXPECT_EQ(to_hex(encode_leaf_node(leaf_node.value()).value()), to_hex(leaf));
  }
}

TEST(TreeStructsCodec, a_key_package_ref_names_its_package_in_the_published_welcome) {
  const auto cases = test::testdata_json("mls/welcome.json");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (!test::in_suite_profile(cases[i], "welcome", i)) continue;
    SCOPED_TRACE(i);
    auto key_package = decode_key_package(key_package_bytes(cases[i], "key_package"));
    ASSERT_TRUE(key_package.ok()) << key_package.error().text;
    const Bytes ref = key_package_ref(key_package.value()).value();
    // The Welcome's secrets are addressed to the new member by this reference.
    const Bytes welcome = hex_at(cases[i], "welcome");
    // The Welcome is not decoded; its bytes are searched for the reference as one unbroken run.
    EXPECT_NE(std::search(welcome.begin(), welcome.end(), ref.begin(), ref.end()), welcome.end());
  }
}

TEST(TreeStructsCodec, published_update_paths_round_trip) {
  const auto cases = test::testdata_json("mls/treekem.json");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (!test::in_suite_profile(cases[i], "treekem", i)) continue;
    for (const auto& p : cases[i].at("update_paths")) {
      SCOPED_TRACE(i);
      const Bytes encoded = hex_at(p, "update_path");
      auto path = decode_update_path(encoded);
      ASSERT_TRUE(path.ok()) << path.error().text;
      // The leaf in an update path is made by the committer, so any other source would mean the
      // field was misread.
      EXPECT_EQ(path.value().leaf_node.source, LeafNodeSource::commit);
      EXPECT_EQ(to_hex(encode_update_path(path.value()).value()), to_hex(encoded));
    }
  }
}

// A fixed seed gives the same key pair, and with Ed25519 the same signatures, on each run. It
// signs both the leaves and the key packages below.
const Bytes signature_seed(32, 0x42);

// Returns an unsigned leaf whose signature key belongs to signature_seed, so callers have to sign
// with that seed. The field sizes chosen here fix the offsets used in the malformed leaf test.
LeafNodeIn sample_leaf(LeafNodeSource source) {
  LeafNodeIn leaf;
  leaf.encryption_key = Bytes(32, 0x01);
  leaf.signature_key = crypto::ed25519_public_key(signature_seed).value();
  leaf.credential.identity = {'a', 'l', 'i', 'c', 'e'};
  leaf.capabilities = {{1}, {1}, {}, {}, {credential_type_basic}};
  leaf.source = source;
  // Lifetime and parent hash are on the wire only for their own source. Setting them for another
  // source would be lost in writing, and the comparison after a round trip would fail.
  if (source == LeafNodeSource::key_package) leaf.lifetime = {100, 200};
  if (source == LeafNodeSource::commit) leaf.parent_hash = Bytes(32, 0x07);
  leaf.extensions = {{0x0a0a, {1, 2}}};
  return leaf;
}

TEST(TreeStructsCodec, a_leaf_signature_binds_its_group_and_index_where_its_source_says) {
  const Bytes group = {'g', '1'};
  const Bytes other_group = {'g', '2'};
  for (LeafNodeSource source : {LeafNodeSource::update, LeafNodeSource::commit}) {
    SCOPED_TRACE(static_cast<int>(source));
    LeafNodeIn leaf = sample_leaf(source);
    // The binding is part of the signed bytes but not of the leaf, so whoever verifies must supply
    // the same group and index.
    leaf = sign_leaf_node(leaf, signature_seed, LeafNodeBinding{group, 3}).value();
    EXPECT_TRUE(verify_leaf_node_signature(leaf, LeafNodeBinding{group, 3}).ok());
    EXPECT_EQ(verify_leaf_node_signature(leaf, LeafNodeBinding{group, 4}).error().code,
              ErrorCode::bad_signature);
    EXPECT_EQ(verify_leaf_node_signature(leaf, LeafNodeBinding{other_group, 3}).error().code,
              ErrorCode::bad_signature);
    // A missing binding has its own error, which tells a caller that gave no place apart from a
    // signature that does not match.
    EXPECT_EQ(verify_leaf_node_signature(leaf, std::nullopt).error().code,
              ErrorCode::invalid_leaf_node);
    EXPECT_EQ(decode_leaf_node(encode_leaf_node(leaf).value()).value(), leaf);
  }
  // A key package's leaf is not tied to a place: a binding given changes nothing.
  LeafNodeIn leaf = sample_leaf(LeafNodeSource::key_package);
  leaf = sign_leaf_node(leaf, signature_seed, std::nullopt).value();
  EXPECT_TRUE(verify_leaf_node_signature(leaf, LeafNodeBinding{group, 9}).ok());
  // Shows that the signature covers the lifetime: an expiry later by one is enough to break it.
  leaf.lifetime.not_after += 1;
  EXPECT_EQ(verify_leaf_node_signature(leaf, std::nullopt).error().code, ErrorCode::bad_signature);
}

KeyPackageIn sample_key_package() {
  KeyPackageIn key_package;
  key_package.cipher_suite = 1;
  key_package.init_key = Bytes(32, 0x02);
  key_package.leaf_node = sample_leaf(LeafNodeSource::key_package);
  // The leaf has to be signed first, because the signature of the package covers the finished
  // leaf, its signature included.
  key_package.leaf_node =
      sign_leaf_node(key_package.leaf_node, signature_seed, std::nullopt).value();
  EXPECT_TRUE(sign_key_package(key_package, signature_seed).ok());
  return key_package;
}

TEST(TreeStructsCodec, a_signed_key_package_verifies_until_a_field_changes) {
  const KeyPackageIn signed_package = sample_key_package();
  EXPECT_TRUE(verify_key_package_signature(signed_package).ok());
  EXPECT_EQ(decode_key_package(encode_key_package(signed_package).value()).value(), signed_package);
  // One change for each part of the package. The identity lies inside the leaf, yet it is the
  // package's signature that must fail, since that covers the nested leaf too.
  const std::pair<const char*, std::function<void(KeyPackageIn&)>> changes[] = {
      {"suite", [](KeyPackageIn& k) { k.cipher_suite = 16; }},
      {"init key", [](KeyPackageIn& k) { k.init_key[0] ^= 1; }},
      {"leaf identity", [](KeyPackageIn& k) { k.leaf_node.credential.identity.push_back('!'); }},
      {"extensions",
       [](KeyPackageIn& k) {
         k.extensions.push_back({0x0b0b, {}});
       }},
      {"signature", [](KeyPackageIn& k) { k.signature[5] ^= 0x20; }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    // Starts again from the signed package, so a refusal can come only from the one change made.
    KeyPackageIn changed = signed_package;
    change(changed);
    EXPECT_EQ(verify_key_package_signature(changed).error().code, ErrorCode::bad_signature);
  }
}

TEST(TreeStructsCodec, refuses_malformed_leaves_with_their_error) {
  const Bytes leaf = encode_leaf_node(sample_leaf(LeafNodeSource::update)).value();
  // Offsets into the sample: the keys (33 bytes each), then the credential type.
  constexpr std::size_t credential_type_at = 66;
  // The 2 bytes are the credential type, 6 the identity (a length byte and "alice"), and 11 the
  // capabilities: 3 + 3 + 1 + 1 + 3, an empty list being just its length byte. The source
  // therefore stands at 66 + 19 = 85.
  const std::size_t source_at = credential_type_at + 2 + 6 + 11;
  // Checks the offset before it is used: 2 is the update source. If the sample changes size, the
  // test stops here instead of altering the wrong byte.
  ASSERT_EQ(leaf[source_at], 2);
  struct Case {
    const char* name;
    std::function<void(Bytes&)> change;
    ErrorCode code;
  };
  const Case cases[] = {
      {"x509 credential", [](Bytes& b) { b[credential_type_at + 1] = 2; },
       ErrorCode::unsupported_credential},
      {"unknown credential type", [](Bytes& b) { b[credential_type_at] = 0xff; },
       ErrorCode::unsupported_credential},
      {"leaf node source 0", [&](Bytes& b) { b[source_at] = 0; }, ErrorCode::unknown_value},
      {"leaf node source 4", [&](Bytes& b) { b[source_at] = 4; }, ErrorCode::unknown_value},
      {"a trailing byte", [](Bytes& b) { b.push_back(0); }, ErrorCode::leftover_bytes},
      {"extension type twice",
       [&](Bytes& b) {
         // The one extension 0a0a 02 0102 repeated inside a longer list.
         const Bytes twice = from_hex("0a0a0201020a0a020102");
         // An update leaf has no field between its source and its extensions, so the next byte is
         // the length of the extension list.
         const auto at = b.begin() + static_cast<std::ptrdiff_t>(source_at + 1);
         *at = static_cast<std::uint8_t>(twice.size());
         // Takes out the 5 bytes of the single extension; the list then holds the 10 bytes of both
         // copies. The length byte is set before the insert, which may move the buffer and leave
         // the iterator invalid.
         b.erase(at + 1, at + 6);
         b.insert(at + 1, twice.begin(), twice.end());
       },
       ErrorCode::unknown_value},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes changed = leaf;
    c.change(changed);
    auto decoded = decode_leaf_node(changed);
    ASSERT_FALSE(decoded.ok());
    // The exact code is compared, so a change that is refused for another reason, such as a wrong
    // offset, still fails.
    EXPECT_EQ(decoded.error().code, c.code);
  }
}

TEST(TreeStructsCodec, every_truncation_and_bit_flip_is_an_error_or_a_valid_reading) {
  // The sample is small, which matters here: the whole encoding is decoded again for each cut and
  // for each single bit.
  expect_strict(encode_key_package(sample_key_package()).value(), decode_key_package,
                encode_key_package);
  const auto treekem = test::testdata_json("mls/treekem.json");
  // Taken without a suite filter, as only reading and writing are tested and no key or signature
  // is used.
  const Bytes path = hex_at(treekem.at(0).at("update_paths").at(0), "update_path");
  expect_strict(path, decode_update_path, encode_update_path);
}

}  // namespace
}  // namespace zelto::mls
