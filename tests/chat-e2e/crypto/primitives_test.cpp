// The primitives against their RFCs' own examples, and their refusals.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>
#include <vector>

#include "base/random.hpp"
#include "chat-e2e/crypto/aes256_gcm.hpp"
#include "chat-e2e/crypto/aes_gcm.hpp"
#include "chat-e2e/crypto/constant_time.hpp"
#include "chat-e2e/crypto/ed25519.hpp"
#include "chat-e2e/crypto/hkdf.hpp"
#include "chat-e2e/crypto/x25519.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::crypto {
namespace {

using test::from_hex;
using test::to_hex;

// RFC 4231 section 4, cases 1 (a 20-byte key), 2 (a key shorter than the hash) and 6 (a key
// longer than a block, hashed first); and an empty key over empty data.
TEST(Hmac, macs_the_rfc_examples) {
  struct Case {
    Bytes key;
    Bytes data;
    const char* mac;
  };
  const std::string jefe_data = "what do ya want for nothing?";
  const std::string long_data = "Test Using Larger Than Block-Size Key - Hash Key First";
  const Case cases[] = {
      {Bytes(20, 0x0b), Bytes{'H', 'i', ' ', 'T', 'h', 'e', 'r', 'e'},
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {Bytes{'J', 'e', 'f', 'e'}, Bytes(jefe_data.begin(), jefe_data.end()),
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {Bytes(131, 0xaa), Bytes(long_data.begin(), long_data.end()),
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {Bytes{}, Bytes{}, "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_hex(hmac_sha256(c.key, c.data)), c.mac);
  }
}

// RFC 5869 appendix A, cases 1 (salt and info) and 3 (both empty).
TEST(Hkdf, extracts_and_expands_the_rfc_examples) {
  struct Case {
    const char* salt;
    const char* info;
    std::size_t length;
    const char* prk;
    const char* okm;
  };
  const Case cases[] = {
      {"000102030405060708090a0b0c", "f0f1f2f3f4f5f6f7f8f9", 42,
       "077709362c2e32df0ddc3f0dc47bba6390b6c73bb50f9c3122ec844ad7c2b3e5",
       "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"},
      {"", "", 42, "19ef24a32c717b167f33a91d6f648bdf96596776afdb6377ac434c1c293ccb04",
       "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"},
  };
  const Bytes ikm(22, 0x0b);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prk);
    const SecretBytes prk = hkdf_extract(from_hex(c.salt), ikm);
    EXPECT_EQ(to_hex(prk), c.prk);
    auto okm = hkdf_expand(prk, from_hex(c.info), c.length);
    ASSERT_TRUE(okm.ok());
    EXPECT_EQ(to_hex(okm.value()), c.okm);
  }
}

// A key made ready once and used for many MACs, two keys taking turns, gives each the MAC
// OpenSSL's own HMAC gives: keys on both sides of a block, data across the padding's edges, and
// the data in parts as joined.
TEST(Hmac, a_kept_key_macs_each_message_as_a_fresh_one) {
  const std::size_t key_sizes[] = {0, 1, 32, 64, 65, 131};
  const std::size_t data_sizes[] = {0, 1, 55, 56, 63, 64, 65, 119, 120, 200};
  const auto reference = [](const Bytes& key, const Bytes& data) {
    // OpenSSL takes a null key as none given: point at a byte instead.
    static const std::uint8_t none = 0;
    std::uint8_t mac[32];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.empty() ? &none : key.data(), static_cast<int>(key.size()),
         data.empty() ? &none : data.data(), data.size(), mac, &size);
    return to_hex(Bytes(mac, mac + size));
  };
  for (const std::size_t key_size : key_sizes) {
    SCOPED_TRACE(key_size);
    const Bytes key(key_size, 0x4b);
    const Bytes other_key(key_size + 1, 0x17);
    const HmacKey kept(key);
    const HmacKey other(other_key);
    for (const std::size_t data_size : data_sizes) {
      SCOPED_TRACE(data_size);
      Bytes data(data_size);
      for (std::size_t i = 0; i < data_size; ++i) data[i] = static_cast<std::uint8_t>(i * 7);
      EXPECT_EQ(to_hex(kept.mac(data)), reference(key, data));
      EXPECT_EQ(to_hex(other.mac(data)), reference(other_key, data));
      const std::size_t half = data_size / 2;
      std::uint8_t parts_mac[32];
      kept.mac({BytesView(data).first(half), {}, BytesView(data).subspan(half)}, parts_mac);
      EXPECT_EQ(to_hex(Bytes(parts_mac, parts_mac + 32)), reference(key, data));
    }
  }
  const Bytes salt(13, 0x21);
  const Bytes ikm(40, 0x0b);
  EXPECT_EQ(hkdf_extract(salt, {BytesView(ikm).first(9), BytesView(ikm).subspan(9)}),
            hkdf_extract(salt, ikm));
  // No salt is 32 zero bytes of it.
  EXPECT_EQ(hkdf_extract({}, ikm), hkdf_extract(Bytes(32, 0), ikm));
}

TEST(Hkdf, refuses_more_than_255_blocks) {
  const SecretBytes prk(32, 1);
  EXPECT_TRUE(hkdf_expand(prk, {}, 255 * 32).ok());
  auto too_long = hkdf_expand(prk, {}, 255 * 32 + 1);
  ASSERT_FALSE(too_long.ok());
  EXPECT_EQ(too_long.error().code, ErrorCode::too_long);
}

// GCM's published test case 2 (zero key, nonce and block), then every tampering.
TEST(Aes128Gcm, seals_the_known_block_and_refuses_any_change) {
  const Bytes key(16, 0);
  const Bytes nonce(12, 0);
  const Bytes block(16, 0);
  auto sealed = aes128gcm_seal(key, nonce, {}, block);
  ASSERT_TRUE(sealed.ok());
  EXPECT_EQ(to_hex(sealed.value()),
            "0388dace60b6a392f328c2b971b2fe78ab6e47d42cec13bdf53a67b21257bddf");

  const Bytes aad = from_hex("feedface");
  const Bytes message = from_hex("0102030405");
  Bytes ciphertext = aes128gcm_seal(key, nonce, aad, message).value();
  auto opened = aes128gcm_open(key, nonce, aad, ciphertext);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(Bytes(opened.value().begin(), opened.value().end()), message);

  for (std::size_t i = 0; i < ciphertext.size(); ++i) {
    Bytes flipped = ciphertext;
    flipped[i] ^= 0x01;
    EXPECT_EQ(aes128gcm_open(key, nonce, aad, flipped).error().code, ErrorCode::decryption_failed);
  }
  EXPECT_EQ(aes128gcm_open(key, nonce, from_hex("feedfacf"), ciphertext).error().code,
            ErrorCode::decryption_failed);
  EXPECT_EQ(aes128gcm_open(key, nonce, aad, BytesView(ciphertext).first(15)).error().code,
            ErrorCode::decryption_failed);
  EXPECT_EQ(aes128gcm_open(Bytes(15, 0), nonce, aad, ciphertext).error().code,
            ErrorCode::bad_length);
  EXPECT_EQ(aes128gcm_seal(key, Bytes(8, 0), aad, message).error().code, ErrorCode::bad_length);
}

// GCM's published test cases 13 and 14 (zero key and nonce; no block, one zero block)
// sealed into a buffer of their own, which must leave the input as it was and match sealing in
// place for a message that ends mid-block.
TEST(Aes256Gcm, sealing_into_another_buffer_gives_the_known_blocks_and_keeps_the_input) {
  auto cipher = Aes256Gcm::with_key(Bytes(32, 0));
  ASSERT_TRUE(cipher);
  const std::array<std::uint8_t, 12> nonce{};
  std::array<std::uint8_t, 16> tag{};
  ASSERT_TRUE(cipher->seal_into(nonce, {}, {}, tag));
  EXPECT_EQ(to_hex(tag), "530f8afbc74536b9a963b4f1c4cb738b");

  const Bytes block(16, 0);
  Bytes out(16, 0xaa);
  ASSERT_TRUE(cipher->seal_into(nonce, block, out, tag));
  EXPECT_EQ(to_hex(out), "cea7403d4d606b6e074ec5d3baf39d18");
  EXPECT_EQ(to_hex(tag), "d0d1c8a799996bf0265b98b5d48ab919");
  EXPECT_EQ(block, Bytes(16, 0));

  Bytes message(70);
  for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::uint8_t>(i);
  Bytes in_place = message;
  std::array<std::uint8_t, 16> in_place_tag{};
  ASSERT_TRUE(cipher->seal(nonce, in_place, in_place_tag));
  out.assign(message.size(), 0);
  ASSERT_TRUE(cipher->seal_into(nonce, message, out, tag));
  EXPECT_EQ(out, in_place);
  EXPECT_EQ(tag, in_place_tag);
  ASSERT_TRUE(cipher->open(nonce, out, tag));
  EXPECT_EQ(out, message);

  // An output of another size is refused rather than written past or left short.
  Bytes short_out(69);
  EXPECT_FALSE(cipher->seal_into(nonce, message, short_out, tag));
}

TEST(Aes256Gcm, opening_into_another_buffer_checks_the_tag_and_keeps_the_input) {
  auto cipher = Aes256Gcm::with_key(Bytes(32, 0));
  ASSERT_TRUE(cipher);
  const std::array<std::uint8_t, 12> nonce{};
  std::array<std::uint8_t, 16> tag{};
  Bytes message(70);
  for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::uint8_t>(i);
  Bytes sealed = message;
  ASSERT_TRUE(cipher->seal(nonce, sealed, tag));
  const Bytes kept = sealed;

  Bytes out(message.size(), 0xaa);
  ASSERT_TRUE(cipher->open_into(nonce, sealed, out, tag));
  EXPECT_EQ(out, message);
  EXPECT_EQ(sealed, kept);
  Bytes none;
  std::array<std::uint8_t, 16> empty_tag{};
  ASSERT_TRUE(cipher->seal_into(nonce, {}, {}, empty_tag));
  EXPECT_TRUE(cipher->open_into(nonce, {}, none, empty_tag));

  const struct {
    const char* name;
    std::size_t byte;  // of the ciphertext, or past it: of the tag
    std::size_t out_size;
  } refused[] = {
      {"a changed byte", 40, 70},
      {"a changed tag", 70 + 3, 70},
      {"an output of another size", SIZE_MAX, 69},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    Bytes changed = sealed;
    std::array<std::uint8_t, 16> changed_tag = tag;
    if (r.byte < changed.size()) changed[r.byte] ^= 1;
    if (r.byte != SIZE_MAX && r.byte >= changed.size()) changed_tag[r.byte - changed.size()] ^= 1;
    Bytes into(r.out_size);
    EXPECT_FALSE(cipher->open_into(nonce, changed, into, changed_tag));
  }
}

// RFC 7748 section 6.1.
TEST(X25519, agrees_with_the_rfc_example_and_refuses_a_zero_result) {
  const Bytes alice = from_hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
  const Bytes bob = from_hex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
  const Bytes alice_public = x25519_public_key(alice).value();
  const Bytes bob_public = x25519_public_key(bob).value();
  EXPECT_EQ(to_hex(alice_public),
            "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
  EXPECT_EQ(to_hex(bob_public), "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
  const char* shared = "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742";
  EXPECT_EQ(to_hex(x25519_shared_secret(alice, bob_public).value()), shared);
  EXPECT_EQ(to_hex(x25519_shared_secret(bob, alice_public).value()), shared);

  // The points of low order, some also written at or past p: the result would be all zeros.
  for (const char* low_order :
       {"0000000000000000000000000000000000000000000000000000000000000000",
        "0100000000000000000000000000000000000000000000000000000000000000",
        "e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b800",
        "5f9c95bca3508c24b1d0b1559c83ef5b04445cc4581c8e86d8224eddd09f1157",
        "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
        "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
        "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"}) {
    EXPECT_EQ(x25519_shared_secret(alice, from_hex(low_order)).error().code,
              ErrorCode::bad_shared_secret);
  }
  EXPECT_EQ(x25519_shared_secret(alice, Bytes(31, 9)).error().code, ErrorCode::bad_length);
  EXPECT_EQ(x25519_public_key(Bytes(33, 1)).error().code, ErrorCode::bad_length);
}

// The public key comes from our own table of the Edwards base point's multiples and a map to the
// Montgomery curve; the ladder on u = 9 is the reference it must match, whatever bits the
// scalar's clamping drops, and for the scalars whose signed digits all sit at the edge of a carry
// (0x88: every digit -8 but the last, 0x77: every digit 7) or alternate across it.
TEST(X25519, public_keys_match_the_ladder_on_the_base_point) {
  Bytes base_point(32, 0);
  base_point[0] = 9;
  std::vector<Bytes> scalars = {Bytes(32, 0x00), Bytes(32, 0xff), Bytes(32, 0x07),
                                Bytes(32, 0x80), Bytes(32, 0x88), Bytes(32, 0x77),
                                Bytes(32, 0x8f), Bytes(32, 0xf8), Bytes(32, 0x08)};
  for (const std::uint8_t pattern : {0x0f, 0xf0, 0x80}) {
    Bytes alternating(32, 0);
    for (std::size_t i = 0; i < alternating.size(); i += 2) alternating[i] = pattern;
    scalars.push_back(std::move(alternating));
  }
  base::SeededRandom random(crypto::label_bytes("x25519 public keys"));
  for (int i = 0; i < 2000; ++i) {
    Bytes scalar(32);
    random.fill(scalar);
    scalars.push_back(std::move(scalar));
  }
  for (const Bytes& scalar : scalars) {
    const SecretBytes ladder = x25519_shared_secret(scalar, base_point).value();
    ASSERT_EQ(to_hex(x25519_public_key(scalar).value()), to_hex(ladder)) << to_hex(scalar);
  }
}

// Public keys made together, their inversions shared, are each the ladder's, in batches of
// every size from none to a Welcome's and past it, the edge scalars among them.
TEST(X25519, public_keys_made_together_are_each_the_ladders) {
  Bytes base_point(32, 0);
  base_point[0] = 9;
  std::vector<SecretBytes> scalars = {SecretBytes(32, 0x00), SecretBytes(32, 0xff),
                                      SecretBytes(32, 0x07), SecretBytes(32, 0x80)};
  base::SeededRandom random(crypto::label_bytes("x25519 public keys together"));
  while (scalars.size() < 300) scalars.push_back(random.secret(32));
  for (const std::size_t size : {0, 1, 2, 3, 99, 300}) {
    SCOPED_TRACE(size);
    const std::span<const SecretBytes> batch(scalars.data(), size);
    const auto together = x25519_public_keys(batch);
    ASSERT_TRUE(together.ok());
    ASSERT_EQ(together.value().size(), size);
    for (std::size_t i = 0; i < size; ++i)
      EXPECT_EQ(to_hex(together.value()[i]),
                to_hex(x25519_shared_secret(batch[i], base_point).value()))
          << i;
  }
  EXPECT_EQ(x25519_public_keys(std::vector<SecretBytes>{SecretBytes(31, 1)}).error().code,
            ErrorCode::bad_length);
}

// The check of a key pair without its public key in full says yes to the public key's exact
// bytes only: not to another key's, a changed bit, the top bit set, another length, or a u past p.
TEST(X25519, a_public_key_is_recognised_by_its_bytes_alone) {
  base::SeededRandom random(crypto::label_bytes("x25519 key checks"));
  for (int i = 0; i < 200; ++i) {
    Bytes scalar(32);
    random.fill(scalar);
    const Bytes public_key = x25519_public_key(scalar).value();
    ASSERT_TRUE(x25519_public_key_is(scalar, public_key).value());
    Bytes other(32);
    random.fill(other);
    Bytes flipped = public_key;
    flipped[i % 32] ^= static_cast<std::uint8_t>(1 << (i % 8));
    Bytes top = public_key;
    top[31] |= 0x80;
    for (const Bytes& wrong : {x25519_public_key(other).value(), flipped, top,
                               Bytes(public_key.begin(), public_key.end() - 1)})
      ASSERT_FALSE(x25519_public_key_is(scalar, wrong).value()) << to_hex(wrong);
  }
  // p and p + 1, the non-canonical forms of 0 and 1.
  for (const char* past_p : {"edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
                             "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"})
    EXPECT_FALSE(x25519_public_key_is(Bytes(32, 1), from_hex(past_p)).value());
  EXPECT_EQ(x25519_public_key_is(Bytes(31, 1), Bytes(32, 9)).error().code, ErrorCode::bad_length);
}

// RFC 7748 section 5.2: the scalar is clamped and the top bit of the u-coordinate ignored (set in
// the second case); a key made once agrees as the bytes do.
TEST(X25519, clamps_the_scalar_and_masks_the_top_bit_as_the_rfc_vectors_show) {
  struct Case {
    const char* scalar;
    const char* u;
    const char* result;
  };
  for (const Case& c : {
           Case{"a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4",
                "e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c",
                "c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552"},
           Case{"4b66e9d4d1b4673c5ad22691957d6af5c11b6421e0ea01d42ca4169e7918ba0d",
                "e5210f12786811d3f4b7959d0538ae2c31dbe7106fc03c3efc4cd549c715a493",
                "95cbde9476e8907d7aade45cb4b873f88b595a68799fa152e6f8f7647aac7957"},
       }) {
    EXPECT_EQ(to_hex(x25519_shared_secret(from_hex(c.scalar), from_hex(c.u)).value()), c.result);
    const X25519Key key = X25519Key::from_private(from_hex(c.scalar)).value();
    EXPECT_EQ(key.public_key(), x25519_public_key(from_hex(c.scalar)).value());
    EXPECT_EQ(to_hex(key.shared_secret(from_hex(c.u)).value()), c.result);
  }
  EXPECT_EQ(X25519Key().shared_secret(Bytes(32, 9)).error().code, ErrorCode::library_failure);
  EXPECT_EQ(X25519Key::from_private(Bytes(31, 1)).error().code, ErrorCode::bad_length);
}

// RFC 8032 section 7.1, test 1 (the empty message).
TEST(Ed25519, signs_the_rfc_example_and_rejects_any_change) {
  const Bytes seed = from_hex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
  const Bytes public_key = ed25519_public_key(seed).value();
  EXPECT_EQ(to_hex(public_key), "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
  const Bytes signature = ed25519_sign(seed, {}).value();
  EXPECT_EQ(to_hex(signature),
            "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e"
            "39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
  EXPECT_TRUE(ed25519_verify(public_key, {}, signature));
  // A key parsed once signs as the seed does, again and again.
  const Ed25519Key key = Ed25519Key::from_private(seed).value();
  EXPECT_EQ(key.public_key(), public_key);
  EXPECT_EQ(key.sign({}).value(), signature);
  EXPECT_EQ(key.sign({}).value(), signature);
  EXPECT_EQ(Ed25519Key().sign({}).error().code, ErrorCode::library_failure);

  Bytes flipped = signature;
  flipped[10] ^= 0x20;
  EXPECT_FALSE(ed25519_verify(public_key, {}, flipped));
  EXPECT_FALSE(ed25519_verify(public_key, from_hex("00"), signature));
  EXPECT_FALSE(ed25519_verify(public_key, {}, BytesView(signature).first(63)));
  EXPECT_FALSE(ed25519_verify(BytesView(public_key).first(31), {}, signature));
}

// OpenSSL's Ed25519 signature, the reference the libsodium signer must match byte for byte.
Bytes openssl_ed25519_sign(BytesView seed, BytesView message) {
  EVP_PKEY* key = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size());
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  Bytes signature(ed25519_signature_bytes);
  std::size_t size = signature.size();
  const bool ok = key && ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
                  EVP_DigestSign(ctx, signature.data(), &size, message.data(), message.size()) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(key);
  return ok ? signature : Bytes{};
}

Bytes openssl_ed25519_public_key(BytesView seed) {
  EVP_PKEY* key = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size());
  Bytes public_key(ed25519_key_bytes);
  std::size_t size = public_key.size();
  const bool ok = key && EVP_PKEY_get_raw_public_key(key, public_key.data(), &size) == 1;
  EVP_PKEY_free(key);
  return ok ? public_key : Bytes{};
}

// Ed25519 is deterministic, so the signer gives OpenSSL's signatures exactly: seeds at the edges
// and at random, over messages around the hash's block and longer, each signed twice by one key.
TEST(Ed25519, signs_as_openssl_does_for_every_key_and_message) {
  std::vector<Bytes> seeds = {Bytes(32, 0x00), Bytes(32, 0xff)};
  base::SeededRandom random(label_bytes("ed25519 against openssl"));
  for (int i = 0; i < 6; ++i) {
    seeds.emplace_back(32);
    random.fill(seeds.back());
  }
  for (const Bytes& seed : seeds) {
    const Ed25519Key key = Ed25519Key::from_private(seed).value();
    ASSERT_EQ(key.public_key(), openssl_ed25519_public_key(seed)) << to_hex(seed);
    EXPECT_EQ(ed25519_public_key(seed).value(), key.public_key());
    for (const std::size_t length : {0, 1, 63, 64, 111, 112, 128, 129, 1000, 70000}) {
      Bytes message(length);
      random.fill(message);
      const Bytes expected = openssl_ed25519_sign(seed, message);
      ASSERT_EQ(expected.size(), ed25519_signature_bytes);
      EXPECT_EQ(key.sign(message).value(), expected) << to_hex(seed) << " length " << length;
      EXPECT_EQ(key.sign(message).value(), expected) << to_hex(seed) << " length " << length;
      EXPECT_EQ(ed25519_sign(seed, message).value(), expected);
      EXPECT_TRUE(ed25519_verify(key.public_key(), message, expected));
    }
  }
  for (const std::size_t length : {0, 31, 33, 64}) {
    EXPECT_EQ(Ed25519Key::from_private(Bytes(length, 1)).error().code, ErrorCode::bad_length);
    EXPECT_EQ(ed25519_sign(Bytes(length, 1), {}).error().code, ErrorCode::bad_length);
  }
}

TEST(ConstantTime, compares_and_selects) {
  const Bytes a = from_hex("00010203");
  const Bytes b = from_hex("00010204");
  EXPECT_TRUE(constant_time_equal(a, a));
  EXPECT_FALSE(constant_time_equal(a, b));
  EXPECT_FALSE(constant_time_equal(a, BytesView(a).first(3)));
  Bytes out(4);
  constant_time_select(true, a, b, out);
  EXPECT_EQ(out, a);
  constant_time_select(false, a, b, out);
  EXPECT_EQ(out, b);
}

}  // namespace
}  // namespace zelto::crypto
