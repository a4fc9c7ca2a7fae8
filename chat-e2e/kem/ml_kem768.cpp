/*
 * Turns the K-PKE encryption into a KEM whose decapsulation detects altered ciphertexts.
 * Encapsulation hashes the message with the key's hash to get both the shared secret and the
 * encryption randomness, which makes the ciphertext a function of key and message. Decapsulation
 * can therefore decrypt, derive the same pair, encrypt again and compare. Lengths are checked on
 * entry to each public function, since the helpers slice their views without checking.
 */
#include "chat-e2e/kem/ml_kem768.hpp"

#include <array>

#include "chat-e2e/crypto/constant_time.hpp"
#include "chat-e2e/crypto/sha3.hpp"
#include "chat-e2e/kem/k_pke.hpp"
#include "chat-e2e/kem/ml_kem_encode.hpp"

namespace zelto::kem {
namespace {

using crypto::Bytes;
using crypto::BytesView;
using crypto::Error;
using crypto::ErrorCode;
using crypto::SecretBytes;

constexpr std::size_t hash_bytes = 32;

// The parts of dk = dk_PKE ‖ ek ‖ H(ek) ‖ z.
struct DecapsulationKeyParts {
  BytesView pke_key;
  BytesView encapsulation_key;
  BytesView encapsulation_key_hash;
  // Secret seed that goes into the key of a rejected ciphertext.
  BytesView z;
};

// The parts start at 0, 1152, 2336 and 2368 of the 2400 bytes. They are views into dk, so dk must
// outlive them, and its length must have been checked.
DecapsulationKeyParts split(BytesView dk) {
  return {
      dk.first(mlkem::pke_decryption_key_bytes),
      dk.subspan(mlkem::pke_decryption_key_bytes, ml_kem768_encapsulation_key_bytes),
      dk.subspan(mlkem::pke_decryption_key_bytes + ml_kem768_encapsulation_key_bytes, hash_bytes),
      dk.last(ml_kem768_seed_bytes)};
}

// (K, r) = G(m ‖ H(ek)), into the two halves of one wiped buffer.
SecretBytes key_and_randomness(BytesView m, BytesView ek_hash) {
  auto g = crypto::sha3_512(crypto::concat<SecretBytes>({m, ek_hash}));
  SecretBytes out(g.begin(), g.end());
  // The digest holds the shared secret in a plain array, so it is wiped once copied.
  base::wipe(g.data(), g.size());
  return out;
}

// The modulus check of FIPS 203 section 7.2: every 12-bit coefficient of t̂ is below q, that is,
// decoding and encoding again gives the same bytes.
bool coefficients_in_range(BytesView ek) {
  std::array<std::uint8_t, 384> again;
  for (std::size_t i = 0; i < mlkem::k; ++i) {
    const BytesView part = ek.subspan(i * again.size(), again.size());
    // byte_decode reduces modulo q, so a packed 3329 decodes to 0 and comes back as different
    // bytes, while 3328 survives unchanged.
    mlkem::byte_encode(mlkem::byte_decode(part, 12), 12, again);
    if (!std::equal(part.begin(), part.end(), again.begin())) return false;
  }
  return true;
}

}  // namespace

crypto::Result<MlKemKeyPair> ml_kem768_key_pair(BytesView d, BytesView z) {
  if (d.size() != ml_kem768_seed_bytes || z.size() != ml_kem768_seed_bytes) {
    return fail(Error{ErrorCode::bad_length, "ML-KEM-768 seeds are 32 bytes each"});
  }
  mlkem::PkeKeys pke = mlkem::pke_key_pair(d);
  // The hash and the concatenation both read the encryption key, so they must come before it is
  // moved into the pair.
  const auto ek_hash = crypto::sha3_256(pke.encryption_key);
  MlKemKeyPair pair;
  pair.decapsulation_key =
      crypto::concat<SecretBytes>({pke.decryption_key, pke.encryption_key, ek_hash, z});
  pair.encapsulation_key = std::move(pke.encryption_key);
  return pair;
}

crypto::Result<MlKemEncapsulation> ml_kem768_encapsulate(BytesView encapsulation_key, BytesView m) {
  if (encapsulation_key.size() != ml_kem768_encapsulation_key_bytes) {
    return fail(Error{ErrorCode::bad_length, "ML-KEM-768 encapsulation key is not 1184 bytes"});
  }
  if (m.size() != mlkem::message_bytes) {
    return fail(Error{ErrorCode::bad_length, "ML-KEM-768 message is not 32 bytes"});
  }
  // Runs after the length check, because it slices three 384-byte parts from the key.
  if (!coefficients_in_range(encapsulation_key)) {
    return fail(Error{ErrorCode::bad_key, "ML-KEM-768 encapsulation key has a coefficient past q"});
  }
  const auto ek_hash = crypto::sha3_256(encapsulation_key);
  const SecretBytes kr = key_and_randomness(m, ek_hash);
  MlKemEncapsulation out;
  // The first 32 bytes of kr are the shared secret, the last 32 the encryption randomness;
  // decapsulation must split them the same way.
  out.ciphertext = mlkem::pke_encrypt(encapsulation_key, m, BytesView(kr).subspan(32));
  out.shared_secret.assign(kr.begin(), kr.begin() + 32);
  return out;
}

crypto::Result<SecretBytes> ml_kem768_decapsulate(BytesView decapsulation_key,
                                                  BytesView ciphertext) {
  if (decapsulation_key.size() != ml_kem768_decapsulation_key_bytes) {
    return fail(Error{ErrorCode::bad_length, "ML-KEM-768 decapsulation key is not 2400 bytes"});
  }
  if (ciphertext.size() != ml_kem768_ciphertext_bytes) {
    return fail(Error{ErrorCode::bad_length, "ML-KEM-768 ciphertext is not 1088 bytes"});
  }
  const DecapsulationKeyParts dk = split(decapsulation_key);
  // Catches a corrupted or mismatched key: the stored hash has to belong to the embedded
  // encapsulation key before it is used to derive kr.
  const auto ek_hash = crypto::sha3_256(dk.encapsulation_key);
  if (!std::equal(ek_hash.begin(), ek_hash.end(), dk.encapsulation_key_hash.begin())) {
    return fail(Error{ErrorCode::bad_key, "ML-KEM-768 decapsulation key fails its hash check"});
  }

  std::array<std::uint8_t, mlkem::message_bytes> m;
  base::WipeOnExit wipe_m(m);
  mlkem::pke_decrypt(dk.pke_key, ciphertext, m);
  const SecretBytes kr = key_and_randomness(m, dk.encapsulation_key_hash);
  // An honest ciphertext comes out identical here, as the same m and key hash give the same
  // randomness.
  const Bytes reencrypted = mlkem::pke_encrypt(dk.encapsulation_key, m, BytesView(kr).subspan(32));

  // K̄ = J(z ‖ c), the key of a rejected ciphertext.
  crypto::Shake256 j;
  // Computed for every ciphertext, accepted or not, so the work does not reveal the outcome. It
  // depends only on z and the ciphertext, so repeating a bad ciphertext gives the same key again.
  j.absorb(dk.z);
  j.absorb(ciphertext);
  SecretBytes rejection_key(ml_kem768_shared_secret_bytes);
  j.squeeze(rejection_key);

  SecretBytes shared(ml_kem768_shared_secret_bytes);
  // Both candidates are ready, and the choice is made without a branch on the comparison.
  crypto::constant_time_select(crypto::constant_time_equal(ciphertext, reencrypted),
                               BytesView(kr).first(32), rejection_key, shared);
  return shared;
}

}  // namespace zelto::kem
