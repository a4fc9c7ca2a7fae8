#pragma once
// SPAKE2, the password-authenticated key exchange, in its asymmetric two-party form (sides A and
// B) over the prime-order subgroup of edwards25519, with the constants, password scalar and
// transcript of the widely used Python `spake2` package (0.8), so that each side can talk to it:
//
//   w = HKDF-SHA256(salt empty, ikm password, info "SPAKE2 pw", 48 bytes), big-endian, mod L
//   A sends 0x41 || X, X = x·B + w·M;  B sends 0x42 || Y, Y = y·B + w·N
//   K = x·(Y − w·N) = y·(X − w·M)
//   key = SHA-256(SHA-256(pw) || SHA-256(id_a) || SHA-256(id_b) || X || Y || K)
//
// The secret scalar comes from the caller's 64 random bytes, read big-endian modulo L. A peer
// element must be a canonical point of the prime-order subgroup, neither the identity nor our own
// element sent back, and K must not be the identity; otherwise finishing refuses the message.

#include <array>
#include <cstddef>
#include <cstdint>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/error.hpp"

namespace zelto::crypto {

enum class Spake2Side : std::uint8_t { a = 0x41, b = 0x42 };

constexpr std::size_t spake2_element_bytes = 32;
constexpr std::size_t spake2_message_bytes = 1 + spake2_element_bytes;
constexpr std::size_t spake2_entropy_bytes = 64;
constexpr std::size_t spake2_key_bytes = 32;

using Spake2Element = std::array<std::uint8_t, spake2_element_bytes>;

// M and N: HKDF-SHA256 (salt empty, info "SPAKE2 arbitrary element", 48 bytes) of the seeds "M"
// and "N", read big-endian modulo 2^255 − 19 as y; the first of y, y + 1, … that is the y of a
// curve point, taken with an even x and multiplied by 8. Nobody knows their discrete logarithms.
extern const Spake2Element spake2_m;
extern const Spake2Element spake2_n;

// w: the password's scalar, reduced, little-endian as libsodium keeps scalars.
SecretBytes spake2_password_scalar(BytesView password);

class Spake2 {
 public:
  // Refuses entropy of another length than 64 bytes and entropy that reduces to a zero scalar.
  static Result<Spake2> start(Spake2Side side, BytesView password, BytesView id_a, BytesView id_b,
                              BytesView entropy);

  // The 33 bytes for the peer: the side byte, then this side's element.
  BytesView message() const { return message_; }

  // The 32-byte key, or bad_key for a peer message that is not 33 bytes, does not carry the
  // other side's byte, or holds an element refused as above. The state is spent either way.
  Result<SecretBytes> finish(BytesView peer_message) &&;

 private:
  Spake2() = default;

  Spake2Side side_ = Spake2Side::a;
  SecretBytes scalar_;         // x or y, reduced, little-endian
  SecretBytes password_;       // w, reduced, little-endian
  SecretBytes password_hash_;  // SHA-256 of the password, for the transcript
  Bytes id_hashes_;            // SHA-256 of id_a, then of id_b
  Bytes message_;
};

}  // namespace zelto::crypto
