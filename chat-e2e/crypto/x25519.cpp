#include "chat-e2e/crypto/x25519.hpp"

#include <sodium.h>

namespace zelto::crypto {
namespace {

// libsodium's X25519 works on the raw bytes and is no slower than OpenSSL's, whose key object
// computes the public key again on every parse. Both clamp the scalar and mask the top bit of the
// peer's u-coordinate, as RFC 7748 asks. Started once: each start takes libsodium's global lock.
Status<> start_library() {
  static const bool started = sodium_init() >= 0;
  if (!started) return fail(Error{ErrorCode::library_failure, "X25519 library did not start"});
  return {};
}

Status<> check_private(BytesView private_key) {
  if (private_key.size() != x25519_bytes) {
    return fail(Error{ErrorCode::bad_length, "X25519 private key is not 32 bytes"});
  }
  return start_library();
}

Result<SecretBytes> agree(BytesView private_key, BytesView public_key) {
  if (public_key.size() != x25519_bytes) {
    return fail(Error{ErrorCode::bad_length, "X25519 public key is not 32 bytes"});
  }
  SecretBytes shared(x25519_bytes);
  // Refused when the result is all zeros: the one fault of a low-order point.
  if (crypto_scalarmult(shared.data(), private_key.data(), public_key.data()) != 0) {
    return fail(Error{ErrorCode::bad_shared_secret, "X25519 shared secret is zero"});
  }
  return shared;
}

}  // namespace

Result<X25519Key> X25519Key::from_private(BytesView private_key) {
  X25519Key parsed;
  ZELTO_TRY(parsed.public_key_, x25519_public_key(private_key));
  parsed.private_key_ = to_secret(private_key);
  return parsed;
}

Result<SecretBytes> X25519Key::shared_secret(BytesView public_key) const {
  if (private_key_.size() != x25519_bytes)
    return fail(Error{ErrorCode::library_failure, "X25519 key not parsed"});
  return agree(private_key_, public_key);
}

Result<Bytes> x25519_public_key(BytesView private_key) {
  ZELTO_TRY_VOID(check_private(private_key));
  Bytes public_key(x25519_bytes);
  if (crypto_scalarmult_base(public_key.data(), private_key.data()) != 0)
    return fail(Error{ErrorCode::library_failure, "X25519 public key not computed"});
  return public_key;
}

Result<SecretBytes> x25519_shared_secret(BytesView private_key, BytesView public_key) {
  ZELTO_TRY_VOID(check_private(private_key));
  return agree(private_key, public_key);
}

}  // namespace zelto::crypto
