/*
 * Combines ML-KEM-768 and X25519 into one KEM. Each private-key operation expands the 32-byte seed
 * again into both component keys, so nothing but the seed needs storing. Encapsulation and
 * decapsulation each obtain one secret per component and pass both to the same combiner, with the
 * X25519 ciphertext and recipient key. Public keys and ciphertexts put the ML-KEM part first and
 * the 32 X25519 bytes last.
 */
#include "chat-e2e/kem/xwing.hpp"

#include <array>

#include "chat-e2e/crypto/sha3.hpp"
#include "chat-e2e/crypto/x25519.hpp"
#include "chat-e2e/kem/ml_kem768.hpp"

namespace zelto::kem {
namespace {

using crypto::Bytes;
using crypto::BytesView;
using crypto::Error;
using crypto::ErrorCode;
using crypto::Result;
using crypto::SecretBytes;

// The six bytes \./ /^\ that close the combiner's input.
constexpr std::array<std::uint8_t, 6> label = {0x5c, 0x2e, 0x2f, 0x2f, 0x5e, 0x5c};

struct ExpandedKey {
  MlKemKeyPair ml_kem;
  SecretBytes x25519_private;
  // Kept because the combiner hashes the recipient's public key, which decapsulation is not given.
  Bytes x25519_public;
};

// SHAKE256(sk, 96) = d ‖ z ‖ sk_X.
Result<ExpandedKey> expand(BytesView private_key) {
  if (private_key.size() != xwing_private_key_bytes) {
    return fail(Error{ErrorCode::bad_length, "X-Wing private key is not 32 bytes"});
  }
  crypto::Shake256 shake;
  shake.absorb(private_key);
  SecretBytes expanded(96);
  shake.squeeze(expanded);
  const BytesView parts(expanded);
  ZELTO_TRY(auto ml_kem, ml_kem768_key_pair(parts.first(32), parts.subspan(32, 32)));
  ZELTO_TRY(auto x25519_public, crypto::x25519_public_key(parts.subspan(64)));
  return ExpandedKey{std::move(ml_kem), crypto::to_secret(parts.subspan(64)),
                     std::move(x25519_public)};
}

SecretBytes combine(BytesView ss_m, BytesView ss_x, BytesView ct_x, BytesView pk_x) {
  // Both sides must hash the same fields in this order. The ML-KEM ciphertext is not among them;
  // ML-KEM's own secret already depends on it through re-encryption.
  auto digest = crypto::sha3_256(crypto::concat<SecretBytes>({ss_m, ss_x, ct_x, pk_x, label}));
  SecretBytes shared(digest.begin(), digest.end());
  base::wipe(digest.data(), digest.size());
  return shared;
}

}  // namespace

Result<Bytes> xwing_public_key(BytesView private_key) {
  ZELTO_TRY(auto key, expand(private_key));
  return crypto::concat({key.ml_kem.encapsulation_key, key.x25519_public});
}

Result<XWingEncapsulation> xwing_encapsulate(BytesView public_key, BytesView seed) {
  if (public_key.size() != xwing_public_key_bytes) {
    return fail(Error{ErrorCode::bad_length, "X-Wing public key is not 1216 bytes"});
  }
  if (seed.size() != xwing_encapsulation_seed_bytes) {
    return fail(Error{ErrorCode::bad_length, "X-Wing encapsulation seed is not 64 bytes"});
  }
  const BytesView pk_m = public_key.first(ml_kem768_encapsulation_key_bytes);
  const BytesView pk_x = public_key.subspan(ml_kem768_encapsulation_key_bytes);
  const BytesView ephemeral = seed.subspan(32);
  // The ephemeral public key is itself the X25519 half of the ciphertext.
  ZELTO_TRY(auto ct_x, crypto::x25519_public_key(ephemeral));
  ZELTO_TRY(auto ss_x, crypto::x25519_shared_secret(ephemeral, pk_x));
  // A coefficient out of range in pk_m ends the call here with bad_key, before any output is
  // built.
  ZELTO_TRY(auto ml_kem, ml_kem768_encapsulate(pk_m, seed.first(32)));
  XWingEncapsulation out;
  out.shared_secret = combine(ml_kem.shared_secret, ss_x, ct_x, pk_x);
  out.ciphertext = crypto::concat({ml_kem.ciphertext, ct_x});
  return out;
}

Result<XWingEncapsulation> xwing_encapsulate(BytesView public_key, base::RandomSource& random) {
  // The temporary seed lives until the full expression ends, so the view stays valid throughout
  // the call.
  return xwing_encapsulate(public_key, random.secret(xwing_encapsulation_seed_bytes));
}

Result<SecretBytes> xwing_decapsulate(BytesView private_key, BytesView ciphertext) {
  if (ciphertext.size() != xwing_ciphertext_bytes) {
    return fail(Error{ErrorCode::bad_length, "X-Wing ciphertext is not 1120 bytes"});
  }
  ZELTO_TRY(auto key, expand(private_key));
  const BytesView ct_m = ciphertext.first(ml_kem768_ciphertext_bytes);
  const BytesView ct_x = ciphertext.subspan(ml_kem768_ciphertext_bytes);
  // An altered ct_m of the right length is no error here: it yields the rejection key, so the
  // combined secret simply differs from the sender's.
  ZELTO_TRY(auto ss_m, ml_kem768_decapsulate(key.ml_kem.decapsulation_key, ct_m));
  ZELTO_TRY(auto ss_x, crypto::x25519_shared_secret(key.x25519_private, ct_x));
  // Uses ct_x as received, so a change to it also changes the hash input.
  return combine(ss_m, ss_x, ct_x, key.x25519_public);
}

}  // namespace zelto::kem
