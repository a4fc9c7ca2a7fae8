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
// The KEM's own suite id, 4b 45 4d 00 20 with the id big-endian. It differs from the "HPKE" one,
// so derivations here stay apart from those of the key schedule.
constexpr std::array<std::uint8_t, 5> suite_id = {'K', 'E', 'M', kem_id >> 8, kem_id & 0xff};

// Holds no state, so one instance serves all callers. Derived, generated and ephemeral private
// keys all come out of derive_private_key, and both sides reach the shared secret through
// extract_and_expand, which keeps sender and receiver in agreement.
class DhkemX25519 final : public Kem {
 public:
  std::uint16_t id() const override { return kem_id; }
  // The encapsulation is the ephemeral public key itself, hence the same size.
  std::size_t enc_bytes() const override { return key_bytes; }
  std::size_t public_key_bytes() const override { return key_bytes; }
  std::size_t private_key_bytes() const override { return key_bytes; }

  Result<KemKeyPair> derive_key_pair(BytesView ikm) const override {
    ZELTO_TRY(auto private_key, derive_private_key(ikm));
    ZELTO_TRY(auto public_key, crypto::x25519_public_key(private_key));
    return KemKeyPair{std::move(private_key), std::move(public_key)};
  }

  Result<std::optional<SecretBytes>> derive_private_key_for(BytesView ikm,
                                                            BytesView expected) const override {
    ZELTO_TRY(auto private_key, derive_private_key(ikm));
    ZELTO_TRY(const bool matches, crypto::x25519_public_key_is(private_key, expected));
    // A mismatch is a successful result holding an empty optional, while an error means the
    // derivation or the comparison could not be done. Callers have to check both.
    if (!matches) return std::optional<SecretBytes>();
    return std::optional(std::move(private_key));
  }

  Result<KemKeyPair> generate_key_pair(base::RandomSource& random) const override {
    // The random bytes are input key material, not the private key, so a recorded draw gives the
    // same pair through derive_key_pair.
    return derive_key_pair(random.secret(key_bytes));
  }

  Result<Bytes> public_key_of(BytesView private_key) const override {
    return crypto::x25519_public_key(private_key);
  }

  // The ephemeral key is parsed once for its public key and the agreement.
  Result<KemEncapsulation> encapsulate(BytesView public_key,
                                       base::RandomSource& random) const override {
    // Checked before the draw, so a key of the wrong length uses up no randomness.
    if (public_key.size() != key_bytes) {
      return fail(Error{ErrorCode::bad_length, "X25519 public key is not 32 bytes"});
    }
    ZELTO_TRY(auto ephemeral_private, derive_private_key(random.secret(key_bytes)));
    ZELTO_TRY(auto ephemeral, crypto::X25519Key::from_private(ephemeral_private));
    ZELTO_TRY(auto dh, ephemeral.shared_secret(public_key));
    // Both public keys go into the derivation, so the secret belongs to this encapsulation and
    // this recipient, not just to the agreement's output.
    ZELTO_TRY(auto shared, extract_and_expand(dh, ephemeral.public_key(), public_key));
    return KemEncapsulation{ephemeral.public_key(), std::move(shared)};
  }

  // The ephemeral keys drawn as encapsulate draws them, their public keys computed together.
  Result<std::vector<KemEncapsulation>> encapsulate_each(
      std::span<const BytesView> public_keys, base::RandomSource& random) const override {
    std::vector<SecretBytes> ephemeral_private;
    ephemeral_private.reserve(public_keys.size());
    // One draw for each recipient, in their order, is what makes the batch match separate
    // encapsulate calls. The length check stays inside the loop so that a bad key stops the draws
    // at the same point as there.
    for (const BytesView public_key : public_keys) {
      if (public_key.size() != key_bytes) {
        return fail(Error{ErrorCode::bad_length, "X25519 public key is not 32 bytes"});
      }
      ZELTO_TRY(auto private_key, derive_private_key(random.secret(key_bytes)));
      ephemeral_private.push_back(std::move(private_key));
    }
    // The public keys come back in the order of the private ones; the loop below pairs them with
    // the recipients by index.
    ZELTO_TRY(auto ephemeral_public, crypto::x25519_public_keys(ephemeral_private));
    std::vector<KemEncapsulation> encapsulations;
    encapsulations.reserve(public_keys.size());
    for (std::size_t i = 0; i < public_keys.size(); ++i) {
      ZELTO_TRY(auto dh, crypto::x25519_shared_secret(ephemeral_private[i], public_keys[i]));
      ZELTO_TRY(auto shared, extract_and_expand(dh, ephemeral_public[i], public_keys[i]));
      // The public key is moved out only here, since the derivation above still reads it. An error
      // for one recipient returns from the function and drops the encapsulations already made.
      encapsulations.push_back({std::move(ephemeral_public[i]), std::move(shared)});
    }
    return encapsulations;
  }

  // The private key is parsed once for the agreement and its own public key.
  Result<SecretBytes> decapsulate(BytesView enc, BytesView private_key) const override {
    if (enc.size() != key_bytes)
      return fail(Error{ErrorCode::bad_length, "X25519 enc is not 32 bytes"});
    ZELTO_TRY(auto key, crypto::X25519Key::from_private(private_key));
    ZELTO_TRY(auto dh, key.shared_secret(enc));
    // enc comes first and the recipient's key second, as in encapsulate; swapped, the two sides
    // would get different secrets.
    return extract_and_expand(dh, enc, key.public_key());
  }

  Result<SecretBytes> decapsulate(BytesView enc, BytesView private_key,
                                  BytesView public_key) const override {
    if (enc.size() != key_bytes)
      return fail(Error{ErrorCode::bad_length, "X25519 enc is not 32 bytes"});
    // The given key goes straight into the derivation and is not used in the agreement, so its
    // length has to be checked here.
    if (public_key.size() != key_bytes)
      return fail(Error{ErrorCode::bad_length, "X25519 public key is not 32 bytes"});
    ZELTO_TRY(auto dh, crypto::x25519_shared_secret(private_key, enc));
    return extract_and_expand(dh, enc, public_key);
  }

 private:
  // DeriveKeyPair's private half: sk = LabeledExpand(LabeledExtract("", "dkp_prk", ikm), "sk").
  static Result<SecretBytes> derive_private_key(BytesView ikm) {
    // Any 32 bytes can serve as an X25519 private key, so one expansion is enough and there is no
    // candidate to reject and retry.
    const SecretBytes prk = labeled_extract(suite_id, {}, "dkp_prk", ikm);
    return labeled_expand(suite_id, prk, "sk", {}, key_bytes);
  }

  // kem_context = enc ‖ pkR
  static Result<SecretBytes> extract_and_expand(BytesView dh, BytesView enc, BytesView recipient) {
    const SecretBytes prk = labeled_extract(suite_id, {}, "eae_prk", dh);
    // Callers have checked or produced both keys at 32 bytes, so the 64 joined bytes split in only
    // one way.
    return labeled_expand(suite_id, prk, "shared_secret", crypto::concat({enc, recipient}),
                          shared_secret_bytes);
  }
};

}  // namespace

const Kem& dhkem_x25519() {
  // Built on the first call, which C++ makes thread-safe, and kept until the program ends, so an
  // Hpke can hold the reference.
  static const DhkemX25519 kem;
  return kem;
}

}  // namespace zelto::hpke
