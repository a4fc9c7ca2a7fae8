// DHKEM(X25519, HKDF-SHA256) of RFC 9180 section 4.1.

#include <array>

#include "chat-e2e/crypto/x25519.hpp"
#include "chat-e2e/hpke/kem.hpp"
#include "chat-e2e/hpke/labeled_kdf.hpp"

namespace zelto::hpke {
namespace {

using crypto::Bytes;
using crypto::BytesView;
using crypto::Error;
using crypto::ErrorCode;
using crypto::Result;
using crypto::SecretBytes;

constexpr std::uint16_t kem_id = 0x0020;
constexpr std::size_t key_bytes = crypto::x25519_bytes;
constexpr std::size_t shared_secret_bytes = 32;
constexpr std::array<std::uint8_t, 5> suite_id = {'K', 'E', 'M', kem_id >> 8, kem_id & 0xff};

class DhkemX25519 final : public Kem {
 public:
  std::uint16_t id() const override { return kem_id; }
  std::size_t enc_bytes() const override { return key_bytes; }
  std::size_t public_key_bytes() const override { return key_bytes; }
  std::size_t private_key_bytes() const override { return key_bytes; }

  Result<KemKeyPair> derive_key_pair(BytesView ikm) const override {
    const SecretBytes prk = labeled_extract(suite_id, {}, "dkp_prk", ikm);
    auto private_key = labeled_expand(suite_id, prk, "sk", {}, key_bytes);
    if (!private_key.ok()) return private_key.take_error();
    auto public_key = crypto::x25519_public_key(private_key.value());
    if (!public_key.ok()) return public_key.take_error();
    return KemKeyPair{std::move(private_key.value()), std::move(public_key.value())};
  }

  Result<KemKeyPair> generate_key_pair(crypto::RandomSource& random) const override {
    return derive_key_pair(random.secret(key_bytes));
  }

  Result<Bytes> public_key_of(BytesView private_key) const override {
    return crypto::x25519_public_key(private_key);
  }

  Result<KemEncapsulation> encapsulate(BytesView public_key,
                                       crypto::RandomSource& random) const override {
    if (public_key.size() != key_bytes) {
      return Error{ErrorCode::bad_length, "X25519 public key is not 32 bytes"};
    }
    auto ephemeral = generate_key_pair(random);
    if (!ephemeral.ok()) return ephemeral.take_error();
    auto dh = crypto::x25519_shared_secret(ephemeral.value().private_key, public_key);
    if (!dh.ok()) return dh.take_error();
    auto shared = extract_and_expand(dh.value(), ephemeral.value().public_key, public_key);
    if (!shared.ok()) return shared.take_error();
    return KemEncapsulation{std::move(ephemeral.value().public_key), std::move(shared.value())};
  }

  Result<SecretBytes> decapsulate(BytesView enc, BytesView private_key) const override {
    if (enc.size() != key_bytes) return Error{ErrorCode::bad_length, "X25519 enc is not 32 bytes"};
    auto dh = crypto::x25519_shared_secret(private_key, enc);
    if (!dh.ok()) return dh.take_error();
    auto own_public = crypto::x25519_public_key(private_key);
    if (!own_public.ok()) return own_public.take_error();
    return extract_and_expand(dh.value(), enc, own_public.value());
  }

 private:
  // kem_context = enc ‖ pkR
  static Result<SecretBytes> extract_and_expand(BytesView dh, BytesView enc, BytesView recipient) {
    const SecretBytes prk = labeled_extract(suite_id, {}, "eae_prk", dh);
    return labeled_expand(suite_id, prk, "shared_secret", crypto::concat({enc, recipient}),
                          shared_secret_bytes);
  }
};

}  // namespace

const Kem& dhkem_x25519() {
  static const DhkemX25519 kem;
  return kem;
}

}  // namespace zelto::hpke
