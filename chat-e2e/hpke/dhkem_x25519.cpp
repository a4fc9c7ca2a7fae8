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
    ZELTO_TRY(auto private_key, labeled_expand(suite_id, prk, "sk", {}, key_bytes));
    ZELTO_TRY(auto public_key, crypto::x25519_public_key(private_key));
    return KemKeyPair{std::move(private_key), std::move(public_key)};
  }

  Result<KemKeyPair> generate_key_pair(base::RandomSource& random) const override {
    return derive_key_pair(random.secret(key_bytes));
  }

  Result<Bytes> public_key_of(BytesView private_key) const override {
    return crypto::x25519_public_key(private_key);
  }

  Result<KemEncapsulation> encapsulate(BytesView public_key,
                                       base::RandomSource& random) const override {
    if (public_key.size() != key_bytes) {
      return fail(Error{ErrorCode::bad_length, "X25519 public key is not 32 bytes"});
    }
    ZELTO_TRY(auto ephemeral, generate_key_pair(random));
    ZELTO_TRY(auto dh, crypto::x25519_shared_secret(ephemeral.private_key, public_key));
    ZELTO_TRY(auto shared, extract_and_expand(dh, ephemeral.public_key, public_key));
    return KemEncapsulation{std::move(ephemeral.public_key), std::move(shared)};
  }

  Result<SecretBytes> decapsulate(BytesView enc, BytesView private_key) const override {
    if (enc.size() != key_bytes)
      return fail(Error{ErrorCode::bad_length, "X25519 enc is not 32 bytes"});
    ZELTO_TRY(auto dh, crypto::x25519_shared_secret(private_key, enc));
    ZELTO_TRY(auto own_public, crypto::x25519_public_key(private_key));
    return extract_and_expand(dh, enc, own_public);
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
