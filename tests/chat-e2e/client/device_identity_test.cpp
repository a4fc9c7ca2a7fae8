/*
 * Checks how a device's identity is read from text, how UUIDs become bytes, and how a device
 * certificate is built and verified. The identity parser is strict about the form of a UUID, while
 * the conversion to bytes accepts hyphens anywhere and either case. For certificates, fixed values
 * made elsewhere are compared with this code's signed bytes, key and signature, and then altered
 * one way at a time to see them refused. The golden values belong to the ids, the suite and the
 * signature key used here, so changing one of those inputs invalidates them.
 */
#include "chat-e2e/client/device_identity.hpp"

#include <gtest/gtest.h>

#include <string>

#include "chat-e2e/client/device_certificate.hpp"
#include "chat-e2e/crypto/ed25519.hpp"
#include "chat-e2e/formats/account_key.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr const char* user = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* device = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// Returns a view into the text, so the string must outlive the result.
crypto::BytesView bytes_of(const std::string& text) { return crypto::label_bytes(text); }

TEST(DeviceIdentity, reads_only_chat_followed_by_two_lowercase_uuids) {
  const std::string good = std::string("chat:") + user + ":" + device;
  // Several inputs break more than one rule and so fix the order of the checks. A lone 0xff also
  // lacks the prefix but is reported as not UTF-8, and "chat:x:y" has two bad ids but names the
  // user's. With ":x" appended, everything after the second colon is taken as the device id, which
  // is then no UUID.
  const struct {
    std::string identity;
    const char* error;  // null: accepted
  } cases[] = {
      {good, nullptr},
      {std::string("chat:") + "0F8FAD5B-d9cb-469f-a165-70867728950e:" + device,
       "bad credential: user id is not a UUID"},
      {std::string("chat:") + "0f8fad5bd-9cb-469f-a165-70867728950e:" + device,
       "bad credential: user id is not a UUID"},
      {good + ":x", "bad credential: device id is not a UUID"},
      {std::string("chat:x:y"), "bad credential: user id is not a UUID"},
      {std::string("Chat:") + user + ":" + device,
       "bad credential: identity lacks the chat: prefix"},
      {"", "bad credential: identity lacks the chat: prefix"},
      {"chat", "bad credential: identity lacks the chat: prefix"},
      {std::string("chat:") + user, "bad credential: identity lacks a device id"},
      {std::string("chat:\xc3\x28") + user, "bad credential: identity is not UTF-8"},
      {std::string("\xff"), "bad credential: identity is not UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identity);
    auto parsed = identity_parse(bytes_of(c.identity));
    if (!c.error) {
      ASSERT_TRUE(parsed.ok()) << parsed.error().text();
      EXPECT_EQ(parsed.value().user_id(), user);
      EXPECT_EQ(parsed.value().device_id(), device);
      // Writing the parsed identity out again must give the same text, so the accepted form has a
      // single spelling.
      EXPECT_EQ(identity_to_string(parsed.value()), c.identity);
    } else {
      ASSERT_FALSE(parsed.ok());
      EXPECT_EQ(parsed.error().text(), c.error);
    }
  }
}

TEST(DeviceIdentity, the_user_id_is_tested_before_the_device_id) {
  auto both_bad = identity_from_ids("nope", "nope");
  ASSERT_FALSE(both_bad.ok());
  EXPECT_EQ(both_bad.error().text(), "bad credential: user id is not a UUID");
}

TEST(UuidToBytes, drops_hyphens_anywhere_and_takes_either_case) {
  const std::array<std::uint8_t, 16> expected = {0x0f, 0x8f, 0xad, 0x5b, 0xd9, 0xcb, 0x46, 0x9f,
                                                 0xa1, 0x65, 0x70, 0x86, 0x77, 0x28, 0x95, 0x0e};
  // What counts is 32 hex digits once the hyphens are dropped. The third form, with its hyphen one
  // place late, is one the identity parser refuses.
  for (const char* text :
       {user, "0F8FAD5B-D9CB-469F-A165-70867728950E", "0f8fad5bd-9cb-469f-a165-70867728950e",
        "0f8fad5bd9cb469fa16570867728950e", "--0f8f-ad5bd9cb469fa16570867728950e-"}) {
    SCOPED_TRACE(text);
    auto bytes = uuid_to_bytes(text);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(bytes.value(), expected);
  }
  // In turn: 31 digits, 33 digits, a character that is not hex at the right length, and no digits
  // at all.
  for (const char* text : {"0f8fad5bd9cb469fa16570867728950", "0f8fad5bd9cb469fa16570867728950e0",
                           "0f8fad5bd9cb469fa16570867728950g", ""}) {
    SCOPED_TRACE(text);
    auto bytes = uuid_to_bytes(text);
    ASSERT_FALSE(bytes.ok());
    EXPECT_EQ(bytes.error().text(), "bad credential: not a UUID");
  }
}

crypto::Bytes from_hex(std::string_view hex) {
  crypto::Bytes out;
  // Comparing i + 1 with the size keeps an empty string from wrapping around, and leaves out a
  // last digit without a partner. Text that is not hex makes stoi throw.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// Made by node's crypto from the seed of 32 bytes 0x42: the certificate every device must
// read alike.
constexpr std::string_view golden_tbs =
    "717a2d63686174206465766963652063657274696669636174652031000f8fad5bd9cb469fa16570867728950e7c"
    "9e6679742540de944be07fc1f90ae700100102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d"
    "1e1f20";
constexpr std::string_view golden_account_key =
    "2152f8d19b791d24453242e15f2eab6cb7cffa7b6a5ed30097960e069881db12";
// 64 bytes: R in the first 32 and S in the last 32, as Ed25519 lays them out. The altered
// certificates below depend on this split.
constexpr std::string_view golden_certificate =
    "859ba67897a5f24e692fdb686b5789af4119eb48205331d31d90dcc9450210b10c8e3122b57fac30e3e3941b689e"
    "77295ab71b7a4ae3a19ac12ec035dd30ee07";

// Bytes 0x01 to 0x20, the key that the golden bytes were built with.
crypto::Bytes signature_key() {
  crypto::Bytes key(32);
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i + 1);
  return key;
}

// S + L, with L the order of the base point: the same point, but not a canonical scalar.
crypto::Bytes with_s_plus_order(crypto::Bytes signature) {
  static constexpr std::uint8_t order[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58,
                                             0xd6, 0x9c, 0xf7, 0xa2, 0xde, 0xf9, 0xde, 0x14,
                                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10};
  // Adds from the lowest byte up, since S is little-endian. In the golden certificate, 0x0c + 0xed
  // gives 0xf9 with no carry, then 0x8e + 0xd3 gives 0x161, which stores 0x61 and carries 1. S is
  // below L and L is just over 2^252, so the sum fits in 32 bytes and the last carry is 0.
  unsigned carry = 0;
  for (std::size_t i = 0; i < 32; ++i) {
    const unsigned sum = signature[32 + i] + order[i] + carry;
    signature[32 + i] = static_cast<std::uint8_t>(sum);
    carry = sum >> 8;
  }
  return signature;
}

TEST(DeviceCertificate, bytes_and_signature_match_an_independent_signer) {
  auto identity = identity_from_ids(user, device);
  ASSERT_TRUE(identity.ok());
  auto tbs = device_certificate_bytes(identity.value(), 16, signature_key());
  ASSERT_TRUE(tbs.ok());
  EXPECT_EQ(tbs.value(), from_hex(golden_tbs));

  const crypto::Bytes account = from_hex(golden_account_key);
  const crypto::Bytes certificate = from_hex(golden_certificate);
  // The accepted case comes first: without it, the refusals below could pass for a reason that has
  // nothing to do with the change under test.
  EXPECT_TRUE(
      trust_verify_device_certificate(account, identity.value(), 16, signature_key(), certificate));

  // This side's account key from the same seed has the same public key and signs the same bytes
  // into the same certificate (Ed25519 signatures are deterministic).
  const auto key = account_key_from_seed(crypto::Bytes(32, 0x42));
  ASSERT_TRUE(key.ok());
  EXPECT_EQ(key.value().public_key, account);
  EXPECT_EQ(crypto::ed25519_sign(key.value().seed, tbs.value()).value(), certificate);
  // A seed has to be 32 bytes; the number in the error is the length that was given.
  EXPECT_EQ(account_key_from_seed(crypto::Bytes(31, 0x42)).error().text(),
            "malformed account key: 31");

  // The neutral element as key and as R with S = 0 satisfies the equation for any message; only
  // the small-order rule refuses it.
  crypto::Bytes neutral(32, 0);
  // The neutral point has y = 1, encoded little-endian as 0x01 and 31 zero bytes. The signature
  // starts with the same encoding as R and leaves S at zero.
  neutral[0] = 0x01;
  crypto::Bytes neutral_signature(64, 0);
  neutral_signature[0] = 0x01;
  crypto::Bytes flipped = certificate;
  // Byte 5 lies in the R half, so S stays canonical and the signature fails on the equation, not
  // on the scalar's range.
  flipped[5] ^= 0x01;
  // Apart from the small-order row, each entry changes one thing in the accepted input. The first
  // keeps the certificate and asks about suite 1: the suite is part of the signed bytes, so a
  // certificate for suite 16 does not carry over.
  const struct {
    const char* name;
    crypto::Bytes account;
    std::uint16_t suite;
    crypto::Bytes certificate;
  } refused[] = {
      {"another suite", account, 1, certificate},
      {"S plus the order", account, 16, with_s_plus_order(certificate)},
      {"a flipped byte of R", account, 16, flipped},
      {"63 bytes", account, 16, crypto::Bytes(certificate.begin(), certificate.end() - 1)},
      {"a key and R of small order", neutral, 16, neutral_signature},
      {"a 31-byte key", crypto::Bytes(account.begin(), account.end() - 1), 16, certificate},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(trust_verify_device_certificate(c.account, identity.value(), c.suite,
                                                 signature_key(), c.certificate));
  }
}

}  // namespace
}  // namespace zelto::chat_e2e
