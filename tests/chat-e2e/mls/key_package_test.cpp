// Making key packages in both suites and validating others': what we make validates and carries
// exactly our capabilities, and each fault of a received package is refused with its error.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <type_traits>

#include "chat-e2e/mls/key_packages/key_package_validation.hpp"
#include "chat-e2e/mls/key_packages/new_key_package.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;

// Makes packages from seeded randomness and puts them through validation, first intact and then
// with one fault at a time. Both package tests draw on a Maker, which holds one random source and
// one signature key, so a changed package can be signed again by its own maker. The fault test
// copies a good package, applies a change, renews the signatures that are not themselves the
// fault, and compares the error code. Compile-time checks keep received and validated types apart,
// and a last test validates published packages.
constexpr Lifetime lifetime{1000, 2000};
constexpr std::uint64_t inside_lifetime = 1500;

// Order of the members matters: they are initialised as declared, and signature_key draws from
// random, so random must come first. The fixed seed gives the same keys on every run.
struct Maker {
  base::SeededRandom random{crypto::label_bytes("key package test")};
  SignatureKeyPair signature_key = generate_signature_key_pair(random).value();

  // Each call draws further from the shared random source, so two packages of one Maker differ in
  // their HPKE keys while sharing the signature key and the name.
  NewKeyPackage make(std::uint16_t suite) {
    return make_key_package(*cipher_suite(suite).value(), {{'b', 'o', 'b'}}, signature_key,
                            lifetime, random)
        .value();
  }
};

TEST(KeyPackage, made_in_either_suite_validates_with_our_exact_capabilities) {
  Maker maker;
  for (std::uint16_t id : {1, 16}) {
    SCOPED_TRACE(id);
    const CipherSuite& suite = *cipher_suite(id).value();
    const NewKeyPackage made = maker.make(id);
    const KeyPackageIn& kp = made.key_package.content();
    EXPECT_TRUE(validate_key_package(kp, id, inside_lifetime).ok());
    // In order: protocol version 1, the one suite the package was made for, no extensions, no
    // proposals, and the basic credential. The comparison is exact, so advertising anything more
    // fails here as well as leaving something out.
    EXPECT_EQ(kp.leaf_node.capabilities,
              (Capabilities{{1}, {id}, {}, {}, {credential_type_basic}}));
    EXPECT_EQ(kp.leaf_node.lifetime, lifetime);
    // The reference returned beside the package must equal one computed afresh from its content,
    // since a Welcome names the package it is meant for by that value.
    EXPECT_EQ(made.ref, key_package_ref(kp).value());
    // The private halves open what is sealed to the published keys.
    const hpke::Kem& kem = suite.hpke().kem();
    EXPECT_EQ(kem.public_key_of(made.private_keys.init_private_key).value(), kp.init_key);
    EXPECT_EQ(kem.public_key_of(made.private_keys.encryption_private_key).value(),
              kp.leaf_node.encryption_key);
    // Encoding and decoding must lose nothing, signatures included, as other members see only the
    // encoded form.
    EXPECT_EQ(decode_key_package(encode_key_package(kp).value()).value(), kp);
  }
  // Two packages never share keys.
  EXPECT_NE(maker.make(1).key_package.init_key(), maker.make(1).key_package.init_key());
}

// What the wire gives becomes what a group takes only through validation.
static_assert(!std::is_constructible_v<KeyPackage, KeyPackageIn>);
// The two traits take their arguments in opposite order: is_constructible has the target first,
// is_convertible the source first. Swapping them here would test the harmless direction.
static_assert(!std::is_convertible_v<KeyPackageIn, KeyPackage>);
// The same barrier for the leaf alone, so a received leaf cannot get into a group by a way round
// its package.
static_assert(!std::is_constructible_v<LeafNode, LeafNodeIn>);
static_assert(!std::is_convertible_v<LeafNodeIn, LeafNode>);

TEST(KeyPackage, refuses_each_fault_with_its_error) {
  Maker maker;
  // The unchanged package that every case starts from; it is a copy, so it does not depend on the
  // temporary it was read from.
  const KeyPackageIn good = maker.make(1).key_package.content();
  const Bytes key_of_suite_16 = maker.make(16).key_package.init_key();
  // Signs with the maker's own key, so the new signature is valid over the changed leaf. The
  // nullopt stands where a group position would go: a leaf in a key package belongs to no group
  // yet.
  auto resign_leaf = [&](KeyPackageIn& k) {
    k.leaf_node =
        sign_leaf_node(k.leaf_node, maker.signature_key.private_key, std::nullopt).value();
  };
  // The code member comes last and has no default, so each entry spells out the members before it
  // as well.
  struct Case {
    const char* name;
    std::function<void(KeyPackageIn&)> change;
    // Set where the change alters signed leaf content and the leaf should still carry a good
    // signature, so that the refusal comes from the content and not from a stale signature.
    bool resign_leaf = false;
    std::uint16_t group_suite = 1;
    std::uint64_t now = inside_lifetime;
    ErrorCode code;
  };
  const Case cases[] = {
      {"another version", [](KeyPackageIn& k) { k.version = 2; }, false, 1, inside_lifetime,
       ErrorCode::invalid_key_package},
      {"unknown suite, not read as suite 1", [](KeyPackageIn& k) { k.cipher_suite = 0x0003; },
       false, 1, inside_lifetime, ErrorCode::wrong_suite},
      {"suite 16 package for a suite 1 group",
       [&](KeyPackageIn& k) {
         // The init key is swapped along with the suite number, so its size fits suite 16 and the
         // mismatch with the group's suite is what remains to refuse.
         k.cipher_suite = 16;
         k.init_key = key_of_suite_16;
       },
       false, 1, inside_lifetime, ErrorCode::wrong_suite},
      {"an init key of the wrong size", [&](KeyPackageIn& k) { k.init_key.pop_back(); }, false, 1,
       inside_lifetime, ErrorCode::invalid_key_package},
      {"init key equal to the leaf key",
       [](KeyPackageIn& k) { k.init_key = k.leaf_node.encryption_key; }, false, 1, inside_lifetime,
       ErrorCode::invalid_key_package},
      {"package signature broken", [](KeyPackageIn& k) { k.signature[0] ^= 1; }, false, 1,
       inside_lifetime, ErrorCode::bad_signature},
      {"leaf signature broken", [](KeyPackageIn& k) { k.leaf_node.signature[0] ^= 1; }, false, 1,
       inside_lifetime, ErrorCode::bad_signature},
      {"expired", [](KeyPackageIn&) {}, false, 1, 2001, ErrorCode::invalid_leaf_node},
      {"not yet valid", [](KeyPackageIn&) {}, false, 1, 999, ErrorCode::invalid_leaf_node},
      {"lifetime reversed",
       [](KeyPackageIn& k) {
         // The leaf is signed again after this change, so the reversed range is refused as leaf
         // content, not as a bad signature.
         k.leaf_node.lifetime = {2000, 1000};
       },
       true, 1, inside_lifetime, ErrorCode::invalid_leaf_node},
      {"capabilities lack the suite",
       [](KeyPackageIn& k) { k.leaf_node.capabilities.cipher_suites = {16}; }, true, 1,
       inside_lifetime, ErrorCode::invalid_leaf_node},
      {"capabilities lack mls10", [](KeyPackageIn& k) { k.leaf_node.capabilities.versions = {}; },
       true, 1, inside_lifetime, ErrorCode::invalid_leaf_node},
      {"capabilities lack basic",
       [](KeyPackageIn& k) { k.leaf_node.capabilities.credentials = {2}; }, true, 1,
       inside_lifetime, ErrorCode::invalid_leaf_node},
      {"unlisted leaf extension",
       [](KeyPackageIn& k) {
         // An extension of a type that the leaf's own capabilities do not list; their extension
         // list is empty, as the first test shows.
         k.leaf_node.extensions = {{0x0a0a, {}}};
       },
       true, 1, inside_lifetime, ErrorCode::invalid_leaf_node},
      {"leaf from an update", [](KeyPackageIn& k) { k.leaf_node.source = LeafNodeSource::update; },
       false, 1, inside_lifetime, ErrorCode::invalid_leaf_node},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps one fault from carrying over into the next.
    KeyPackageIn changed = good;
    c.change(changed);
    // The leaf has to be signed before the package, because the package signature covers the whole
    // leaf, its signature included. In the other order the package signature would be stale and
    // hide the fault under test.
    if (c.resign_leaf) resign_leaf(changed);
    // Re-signed as a whole unless the package signature is the fault.
    if (std::string_view(c.name) != "package signature broken") {
      ASSERT_TRUE(sign_key_package(changed, maker.signature_key.private_key).ok());
    }
    // With the lifetime 1000 to 2000, the time cases use 999 and 2001, one step outside either
    // end; the others use 1500.
    auto status = validate_key_package(changed, c.group_suite, c.now);
    // Must be an ASSERT: the next line reads the error, which exists only when validation failed.
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().code, c.code) << status.error().text;
  }
}

TEST(KeyPackage, published_key_packages_of_suite_1_validate) {
  const auto cases = test::testdata_json("mls/messages.json");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Bytes message = test::hex_at(cases[i], "mls_key_package");
    // Behind the MLSMessage header of version and wire format.
    auto kp = decode_key_package(crypto::BytesView(message).subspan(4)).value();
    // Decoding comes before this check, so packages of other suites must still parse even though
    // they are not validated.
    if (kp.cipher_suite != 1) {
      std::printf("skipped messages case %zu: cipher suite %d is outside the profile\n", i,
                  kp.cipher_suite);
      continue;
    }
    SCOPED_TRACE(i);
    // Takes the package's own start time as the present, so the result does not depend on the
    // clock. It also requires the first moment of the lifetime to count as valid.
    auto status = validate_key_package(kp, 1, kp.leaf_node.lifetime.not_before);
    EXPECT_TRUE(status.ok()) << status.error().text;
  }
}

}  // namespace
}  // namespace zelto::mls
