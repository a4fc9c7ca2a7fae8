/*
 * Carries out one side of SPAKE2 with libsodium's edwards25519 arithmetic. start turns entropy and
 * password into two scalars and makes the blinded element to send; finish checks the peer's
 * element, takes the password's blinding off and hashes the exchange into the key. The state
 * between them holds all that finish needs besides the peer's message, and finish consumes it, so
 * a scalar serves one exchange.
 */
#include "chat-e2e/crypto/spake2.hpp"

#include <sodium.h>

#include <algorithm>

#include "base/sha256.hpp"
#include "base/wipe.hpp"
#include "chat-e2e/crypto/constant_time.hpp"
#include "chat-e2e/crypto/hkdf.hpp"

namespace zelto::crypto {

const Spake2Element spake2_m = {0x15, 0xcf, 0xd1, 0x8e, 0x38, 0x59, 0x52, 0x98, 0x2b, 0x6a, 0x8f,
                                0x8c, 0x78, 0x54, 0x96, 0x3b, 0x58, 0xe3, 0x43, 0x88, 0xc8, 0xe6,
                                0xda, 0xe8, 0x91, 0xdb, 0x75, 0x64, 0x81, 0xa0, 0x23, 0x12};
const Spake2Element spake2_n = {0xf0, 0x4f, 0x2e, 0x7e, 0xb7, 0x34, 0xb2, 0xa8, 0xf8, 0xb4, 0x72,
                                0xea, 0xf9, 0xc3, 0xc6, 0x32, 0x57, 0x6a, 0xc6, 0x4a, 0xea, 0x65,
                                0x0b, 0x49, 0x6a, 0x8a, 0x20, 0xff, 0x00, 0xe5, 0x83, 0xc3};

namespace {

constexpr std::size_t scalar_bytes = crypto_core_ed25519_SCALARBYTES;
// 16 bytes more than a scalar, which makes the bias left by the reduction modulo the group order
// negligible.
constexpr std::size_t password_expansion_bytes = 48;

Error refused(const char* text) { return Error{ErrorCode::bad_key, text}; }

// A big-endian number of at most 64 bytes modulo the group order, as libsodium keeps scalars
// (32 bytes, little-endian).
SecretBytes reduce_big_endian(BytesView number) {
  std::array<std::uint8_t, crypto_core_ed25519_NONREDUCEDSCALARBYTES> wide{};
  base::WipeOnExit wide_wiped(wide);
  // Reversing puts the least significant byte first, and the unused top bytes stay zero: the input
  // 01 02, which is 258, becomes 02 01 00 and so on.
  std::reverse_copy(number.begin(), number.end(), wide.begin());
  SecretBytes scalar(scalar_bytes);
  crypto_core_ed25519_scalar_reduce(scalar.data(), wide.data());
  return scalar;
}

Bytes hash_of(BytesView bytes) {
  const base::Sha256Digest digest = base::sha256(bytes);
  return Bytes(digest.begin(), digest.end());
}

// start uses the constant of its own side, finish that of the other side, to undo what the peer
// added.
const Spake2Element& blinding_of(Spake2Side side) {
  return side == Spake2Side::a ? spake2_m : spake2_n;
}

Spake2Side other(Spake2Side side) { return side == Spake2Side::a ? Spake2Side::b : Spake2Side::a; }

}  // namespace

SecretBytes spake2_password_scalar(BytesView password) {
  const SecretBytes prk = hkdf_extract({}, password);
  // 48 bytes are far below HKDF's limit: the expansion cannot fail.
  const SecretBytes expanded =
      hkdf_expand(prk, label_bytes("SPAKE2 pw"), password_expansion_bytes).value();
  return reduce_big_endian(expanded);
}

Result<Spake2> Spake2::start(Spake2Side side, BytesView password, BytesView id_a, BytesView id_b,
                             BytesView entropy) {
  if (entropy.size() != spake2_entropy_bytes) {
    return fail(Error{ErrorCode::bad_length, "SPAKE2 takes 64 bytes of entropy"});
  }
  Spake2 state;
  state.side_ = side;
  state.scalar_ = reduce_big_endian(entropy);
  // A zero scalar would leave only the password's blinding in the element and make the shared
  // point the identity.
  if (sodium_is_zero(state.scalar_.data(), state.scalar_.size())) {
    return fail(refused("the SPAKE2 scalar is zero"));
  }
  state.password_ = spake2_password_scalar(password);
  base::Sha256Digest password_hash = base::sha256(password);
  base::WipeOnExit password_hash_wiped(password_hash);
  state.password_hash_ = to_secret(password_hash);
  // Always A's hash before B's, whichever side this is, so both sides feed the same bytes to the
  // transcript.
  state.id_hashes_ = concat({hash_of(id_a), hash_of(id_b)});

  // Our element: scalar·B + w·(M for A, N for B).
  std::array<std::uint8_t, spake2_element_bytes> public_part{}, blinding{};
  base::WipeOnExit public_wiped(public_part);
  base::WipeOnExit blinding_wiped(blinding);
  state.message_.assign(spake2_message_bytes, 0);
  state.message_[0] = static_cast<std::uint8_t>(side);
  // The noclamp calls use the reduced scalars as they are; clamping would change their values and
  // break the match with the peer's formula. The sum is written straight after the side byte.
  if (crypto_scalarmult_ed25519_base_noclamp(public_part.data(), state.scalar_.data()) != 0 ||
      crypto_scalarmult_ed25519_noclamp(blinding.data(), state.password_.data(),
                                        blinding_of(side).data()) != 0 ||
      crypto_core_ed25519_add(state.message_.data() + 1, public_part.data(), blinding.data()) !=
          0) {
    return fail(refused("the SPAKE2 element cannot be made"));
  }
  return state;
}

Result<SecretBytes> Spake2::finish(BytesView peer_message) && {
  // Spent on every path: the scalar and the password are wiped when this state goes.
  const Spake2 spent = std::move(*this);
  // The length is tested first, so that reading the first byte is within bounds.
  if (peer_message.size() != spake2_message_bytes ||
      peer_message[0] != static_cast<std::uint8_t>(other(spent.side_))) {
    return fail(refused("not a SPAKE2 message of the other side"));
  }
  const BytesView peer = peer_message.subspan(1);
  const BytesView own = BytesView(spent.message_).subspan(1);
  if (crypto_core_ed25519_is_valid_point(peer.data()) != 1) {
    return fail(refused("the SPAKE2 element is not a point of the prime-order group"));
  }
  // The side byte already differs at this point, so this catches our own element returned under
  // the other side's byte.
  if (constant_time_equal(peer, own)) return fail(refused("the SPAKE2 element came back"));

  // K = scalar·(peer − w·(N for A, M for B)); libsodium refuses an identity K and a difference
  // outside the prime-order group.
  std::array<std::uint8_t, spake2_element_bytes> unblinding{}, unblinded{}, shared{};
  base::WipeOnExit unblinding_wiped(unblinding);
  base::WipeOnExit unblinded_wiped(unblinded);
  base::WipeOnExit shared_wiped(shared);
  // For side A the peer sent y·B + w·N: subtracting w·N leaves y·B, and multiplying by x gives
  // xy·B, which B reaches from its end as well. With different passwords a multiple of N remains
  // and the call still succeeds: the two keys just differ, so a returned key does not show that
  // the passwords matched.
  if (crypto_scalarmult_ed25519_noclamp(unblinding.data(), spent.password_.data(),
                                        blinding_of(other(spent.side_)).data()) != 0 ||
      crypto_core_ed25519_sub(unblinded.data(), peer.data(), unblinding.data()) != 0 ||
      crypto_scalarmult_ed25519_noclamp(shared.data(), spent.scalar_.data(), unblinded.data()) !=
          0) {
    return fail(refused("the SPAKE2 element gives no shared point"));
  }

  // X is A's element and Y is B's on both sides; ordering them as own and peer would give each
  // side another key.
  const BytesView x = spent.side_ == Spake2Side::a ? own : peer;
  const BytesView y = spent.side_ == Spake2Side::a ? peer : own;
  base::Sha256Stream transcript;
  // Every part has a fixed size, 32 + 64 + 32 + 32 + 32 = 192 bytes, so no lengths are needed
  // between them, but the order must be the same at both ends.
  transcript.update(spent.password_hash_);
  transcript.update(spent.id_hashes_);
  transcript.update(x);
  transcript.update(y);
  transcript.update(shared);
  base::Sha256Digest key = transcript.finish();
  base::WipeOnExit key_wiped(key);
  return to_secret(key);
}

}  // namespace zelto::crypto
