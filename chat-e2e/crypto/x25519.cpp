#include "chat-e2e/crypto/x25519.hpp"

#include <openssl/evp.h>

#include "chat-e2e/crypto/openssl_handles.hpp"

namespace zelto::crypto {

Result<X25519Key> X25519Key::from_private(BytesView private_key) {
  ZELTO_TRY(auto key, detail::raw_private_key(EVP_PKEY_X25519, private_key, "X25519"));
  X25519Key parsed;
  ZELTO_TRY(parsed.public_key_, detail::raw_public_key(key, "X25519"));
  parsed.object_ = std::make_shared<const detail::KeyObject>(std::move(key));
  return parsed;
}

Result<SecretBytes> X25519Key::shared_secret(BytesView public_key) const {
  if (public_key.size() != x25519_bytes) {
    return fail(Error{ErrorCode::bad_length, "X25519 public key is not 32 bytes"});
  }
  detail::Pkey peer(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, public_key.data(), public_key.size()));
  if (!object_) return fail(Error{ErrorCode::library_failure, "X25519 key not parsed"});
  detail::PkeyCtx ctx(EVP_PKEY_CTX_new(object_->key.get(), nullptr));
  if (!peer || !ctx || EVP_PKEY_derive_init(ctx.get()) != 1) {
    return fail(Error{ErrorCode::library_failure, "X25519 derivation not started"});
  }
  SecretBytes shared(x25519_bytes);
  std::size_t size = shared.size();
  // OpenSSL refuses the peer or the derivation when the result would be all zeros; both are the
  // one fault of a low-order point.
  if (EVP_PKEY_derive_set_peer(ctx.get(), peer.get()) != 1 ||
      EVP_PKEY_derive(ctx.get(), shared.data(), &size) != 1 || size != x25519_bytes) {
    return fail(Error{ErrorCode::bad_shared_secret, "X25519 shared secret is zero"});
  }
  return shared;
}

Result<Bytes> x25519_public_key(BytesView private_key) {
  ZELTO_TRY(auto key, detail::raw_private_key(EVP_PKEY_X25519, private_key, "X25519"));
  return detail::raw_public_key(key, "X25519");
}

Result<SecretBytes> x25519_shared_secret(BytesView private_key, BytesView public_key) {
  ZELTO_TRY(auto key, X25519Key::from_private(private_key));
  return key.shared_secret(public_key);
}

}  // namespace zelto::crypto
