#include "chat-e2e/crypto/ed25519.hpp"

#include <openssl/evp.h>
#include <sodium.h>

#include "chat-e2e/crypto/openssl_handles.hpp"

namespace zelto::crypto {

Result<Ed25519Key> Ed25519Key::from_private(BytesView private_key) {
  ZELTO_TRY(auto key, detail::raw_private_key(EVP_PKEY_ED25519, private_key, "Ed25519"));
  Ed25519Key parsed;
  ZELTO_TRY(parsed.public_key_, detail::raw_public_key(key, "Ed25519"));
  parsed.object_ = std::make_shared<const detail::KeyObject>(std::move(key));
  return parsed;
}

Result<Bytes> Ed25519Key::sign(BytesView message) const {
  detail::MdCtx ctx(EVP_MD_CTX_new());
  Bytes signature(ed25519_signature_bytes);
  std::size_t size = signature.size();
  if (!object_ || !ctx ||
      EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, object_->key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), signature.data(), &size, message.data(), message.size()) != 1) {
    return fail(Error{ErrorCode::library_failure, "Ed25519 signing failed"});
  }
  return signature;
}

Result<Bytes> ed25519_public_key(BytesView private_key) {
  ZELTO_TRY(auto key, detail::raw_private_key(EVP_PKEY_ED25519, private_key, "Ed25519"));
  return detail::raw_public_key(key, "Ed25519");
}

Result<Bytes> ed25519_sign(BytesView private_key, BytesView message) {
  ZELTO_TRY(auto key, Ed25519Key::from_private(private_key));
  return key.sign(message);
}

bool ed25519_verify(BytesView public_key, BytesView message, BytesView signature) {
  if (public_key.size() != ed25519_key_bytes || signature.size() != ed25519_signature_bytes) {
    return false;
  }
  detail::Pkey key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, public_key.data(), public_key.size()));
  detail::MdCtx ctx(EVP_MD_CTX_new());
  return key && ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
         EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), message.data(),
                          message.size()) == 1;
}

bool ed25519_verify_strict(BytesView public_key, BytesView message, BytesView signature) {
  if (public_key.size() != ed25519_key_bytes || signature.size() != ed25519_signature_bytes) {
    return false;
  }
  // Safe to call again and from any thread; it fails only without a system random source.
  if (sodium_init() < 0) return false;
  return crypto_sign_ed25519_verify_detached(signature.data(), message.data(), message.size(),
                                             public_key.data()) == 0;
}

}  // namespace zelto::crypto
