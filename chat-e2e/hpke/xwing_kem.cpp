// X-Wing as an HPKE KEM: the shared secret goes into the key schedule as it is, with no
// extract-and-expand of its own.

#include "chat-e2e/crypto/sha3.hpp"
#include "chat-e2e/hpke/kem.hpp"
#include "chat-e2e/kem/xwing.hpp"

namespace zelto::hpke {
namespace {

using crypto::Bytes;
using crypto::BytesView;
using crypto::Result;
using crypto::SecretBytes;

// Stateless adapter: kem::xwing_* does the KEM work and this class fits its arguments and results
// to the Kem interface. The private key handed out is the seed itself, so the two ways of making a
// key pair differ only in where its 32 bytes come from.
class XWingKem final : public Kem {
 public:
  std::uint16_t id() const override { return 0x647a; }
  std::size_t enc_bytes() const override { return kem::xwing_ciphertext_bytes; }
  std::size_t public_key_bytes() const override { return kem::xwing_public_key_bytes; }
  std::size_t private_key_bytes() const override { return kem::xwing_private_key_bytes; }

  // The private key is SHAKE256(ikm) cut to a seed's 32 bytes.
  Result<KemKeyPair> derive_key_pair(BytesView ikm) const override {
    crypto::Shake256 shake;
    shake.absorb(ikm);
    SecretBytes seed(kem::xwing_private_key_bytes);
    shake.squeeze(seed);
    return pair_of(std::move(seed));
  }

  Result<KemKeyPair> generate_key_pair(base::RandomSource& random) const override {
    return pair_of(random.secret(kem::xwing_private_key_bytes));
  }

  Result<Bytes> public_key_of(BytesView private_key) const override {
    return kem::xwing_public_key(private_key);
  }

  Result<KemEncapsulation> encapsulate(BytesView public_key,
                                       base::RandomSource& random) const override {
    ZELTO_TRY(auto encapsulation, kem::xwing_encapsulate(public_key, random));
    return KemEncapsulation{std::move(encapsulation.ciphertext),
                            std::move(encapsulation.shared_secret)};
  }

  Result<SecretBytes> decapsulate(BytesView enc, BytesView private_key) const override {
    // The interface passes enc first, xwing_decapsulate wants the private key first. Both are
    // BytesView, so a swap would compile and show up only as a length error.
    return kem::xwing_decapsulate(private_key, enc);
  }

 private:
  static Result<KemKeyPair> pair_of(SecretBytes seed) {
    // The public key must be computed while seed still holds its bytes; the move follows.
    ZELTO_TRY(auto public_key, kem::xwing_public_key(seed));
    return KemKeyPair{std::move(seed), std::move(public_key)};
  }
};

}  // namespace

const Kem& xwing_kem() {
  // Built on the first call and kept for the rest of the program, so callers may hold the
  // reference.
  static const XWingKem kem;
  return kem;
}

}  // namespace zelto::hpke
