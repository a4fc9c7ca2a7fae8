// The labelled primitives against the published crypto-basics cases of suite 1, and encryption
// with a label round-tripping in both suites.

#include <gtest/gtest.h>

#include "chat-e2e/crypto/ed25519.hpp"
#include "chat-e2e/mls/crypto/labeled_crypto.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;
using test::from_hex;
using test::hex_at;
using test::text_at;
using test::to_hex;

// Each published case runs through the labelled primitives in turn. Those with one fixed answer
// are compared by their hex output; the published ciphertext is opened instead, since sealing
// draws fresh randomness and gives other bytes each time.
TEST(CryptoBasics, matches_the_published_cases) {
  const auto cases = test::testdata_json("mls/crypto-basics.json");
  std::size_t checked = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    // Cases outside the suite profile are skipped before they are counted, so `checked` holds only
    // those whose values were compared.
    if (!test::in_suite_profile(c, "crypto-basics", i)) continue;
    ++checked;
    const CipherSuite& suite = *cipher_suite(1).value();

    const auto& ref = c.at("ref_hash");
    EXPECT_EQ(to_hex(ref_hash(text_at(ref, "label"), hex_at(ref, "value")).value()),
              text_at(ref, "out"));

    const auto& expand = c.at("expand_with_label");
    EXPECT_EQ(
        to_hex(expand_with_label(hex_at(expand, "secret"), text_at(expand, "label"),
                                 hex_at(expand, "context"), expand.at("length").get<std::size_t>())
                   .value()),
        text_at(expand, "out"));

    const auto& derive = c.at("derive_secret");
    EXPECT_EQ(to_hex(derive_secret(hex_at(derive, "secret"), text_at(derive, "label")).value()),
              text_at(derive, "out"));

    const auto& tree = c.at("derive_tree_secret");
    EXPECT_EQ(
        to_hex(derive_tree_secret(crypto::HmacKey(hex_at(tree, "secret")), text_at(tree, "label"),
                                  tree.at("generation").get<std::uint32_t>(),
                                  tree.at("length").get<std::size_t>())
                   .value()),
        text_at(tree, "out"));

    // Ed25519 is deterministic: our signature is the published one, and it verifies.
    const auto& sign = c.at("sign_with_label");
    const Bytes signature = hex_at(sign, "signature");
    EXPECT_EQ(to_hex(crypto::ed25519_public_key(hex_at(sign, "priv")).value()),
              text_at(sign, "pub"));
    // One comparison settles both the label encoding and the key handling: a different byte in
    // what is signed would give a different signature.
    EXPECT_EQ(to_hex(sign_with_label(hex_at(sign, "priv"), text_at(sign, "label"),
                                     hex_at(sign, "content"))
                         .value()),
              to_hex(signature));
    EXPECT_TRUE(verify_with_label(hex_at(sign, "pub"), text_at(sign, "label"),
                                  hex_at(sign, "content"), signature));
    // The label is part of what is signed, so the right key, content and signature still fail
    // under another label.
    EXPECT_FALSE(verify_with_label(hex_at(sign, "pub"), "another label", hex_at(sign, "content"),
                                   signature));

    const auto& encrypt = c.at("encrypt_with_label");
    const HpkeCiphertext published{hex_at(encrypt, "kem_output"), hex_at(encrypt, "ciphertext")};
    auto opened = decrypt_with_label(suite, hex_at(encrypt, "priv"), text_at(encrypt, "label"),
                                     hex_at(encrypt, "context"), published);
    ASSERT_TRUE(opened.ok()) << opened.error().text;
    EXPECT_EQ(to_hex(opened.value()), text_at(encrypt, "plaintext"));
    // Only the label differs from the call that succeeded above, so this failure shows that the
    // label is bound into the encryption and not merely carried beside it.
    EXPECT_EQ(decrypt_with_label(suite, hex_at(encrypt, "priv"), "another label",
                                 hex_at(encrypt, "context"), published)
                  .error()
                  .code,
              ErrorCode::decryption_failed);
  }
  // Without this, a file whose cases were all skipped would pass with nothing compared.
  EXPECT_GT(checked, 0u);
}

// A content written in place into its SignContent signs and verifies as the same content given
// whole, at each size of its length header and their edges; the published signature is the
// first case.
TEST(CryptoBasics, a_content_signed_in_place_signs_as_the_content_given_whole) {
  const auto cases = test::testdata_json("mls/crypto-basics.json");
  const auto& sign = cases.at(0).at("sign_with_label");
  const Bytes private_key = hex_at(sign, "priv");
  const Bytes public_key = hex_at(sign, "pub");
  // The published content goes in first: the last check of this test takes `contents[0]` and
  // compares its signature with the published one.
  std::vector<Bytes> contents{hex_at(sign, "content")};
  // The length header grows with the content: one byte up to 63, two from 64 to 16383, four from
  // 16384. The sizes sit on both sides of each step, and 0 is the empty content.
  for (const std::size_t length : {0, 63, 64, 16383, 16384}) {
    Bytes content(length);
    // The pattern gives neighbouring bytes different values, wrapping at 256: index 0 gives 5,
    // index 19 gives 252, index 20 gives 265 - 256 = 9. A content shifted by a wrongly sized
    // header would therefore not compare equal.
    for (std::size_t i = 0; i < length; ++i) content[i] = static_cast<std::uint8_t>(i * 13 + 5);
    contents.push_back(content);
  }
  for (const Bytes& content : contents) {
    SCOPED_TRACE(content.size());
    // No size is passed beside the label, so the header has to fit whatever the lambda wrote.
    const auto in_place =
        sign_content_of(text_at(sign, "label"), [&](WireWriter& writer) { writer.fixed(content); });
    ASSERT_TRUE(in_place.ok());
    EXPECT_EQ(to_hex(in_place.value().content()), to_hex(content));
    const Bytes signature = sign_with_label(private_key, in_place.value()).value();
    EXPECT_EQ(to_hex(signature),
              to_hex(sign_with_label(private_key, text_at(sign, "label"), content).value()));
    EXPECT_TRUE(verify_with_label(public_key, in_place.value(), signature));
    Bytes other = signature;
    // One flipped bit is enough to make another signature, while its length stays right.
    other[0] ^= 1;
    EXPECT_FALSE(verify_with_label(public_key, in_place.value(), other));
  }
  // The loop compares the two ways of signing only with each other; this ties the in-place one to
  // the published signature.
  EXPECT_EQ(to_hex(sign_with_label(private_key, sign_content_of(text_at(sign, "label"),
                                                                [&](WireWriter& writer) {
                                                                  writer.fixed(contents[0]);
                                                                })
                                                    .value())
                       .value()),
            text_at(sign, "signature"));
}

TEST(CryptoBasics, encrypts_with_a_label_in_both_suites) {
  // A fixed seed makes the key pairs and ciphertexts the same on each run, so a failure can be
  // repeated.
  base::SeededRandom random(crypto::label_bytes("labels"));
  for (std::uint16_t id : {1, 16}) {
    SCOPED_TRACE(id);
    const CipherSuite& suite = *cipher_suite(id).value();
    const auto pair = suite.hpke().kem().generate_key_pair(random).value();
    const Bytes context = {4, 5};
    auto sealed = encrypt_with_label(suite, pair.public_key, "Welcome", context,
                                     crypto::label_bytes("secrets"), random);
    ASSERT_TRUE(sealed.ok());
    EXPECT_EQ(to_hex(decrypt_with_label(suite, pair.private_key, "Welcome", context, sealed.value())
                         .value()),
              to_hex(crypto::label_bytes("secrets")));
    // The context is cut from {4, 5} to {4}, with key and label unchanged: even a prefix of the
    // right context must not open the ciphertext.
    EXPECT_EQ(decrypt_with_label(suite, pair.private_key, "Welcome", Bytes{4}, sealed.value())
                  .error()
                  .code,
              ErrorCode::decryption_failed);
  }
}

TEST(CipherSuites, refuses_every_suite_but_1_and_16) {
  EXPECT_TRUE(cipher_suite(1).ok());
  EXPECT_EQ(cipher_suite(16).value()->hpke().kem().id(), 0x647a);
  // The refused ids include the neighbours of the two accepted ones (0 and 2, 15 and 17) and the
  // largest 16-bit value, so an accepted range in place of the two exact ids would show.
  for (std::uint16_t id : {0, 2, 3, 7, 15, 17, 0xffff}) {
    EXPECT_EQ(cipher_suite(id).error().code, ErrorCode::wrong_suite) << id;
  }
}

}  // namespace
}  // namespace zelto::mls
