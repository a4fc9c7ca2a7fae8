#include "chat-e2e/crypto/ed25519.hpp"

#include <openssl/evp.h>

#include "chat-e2e/crypto/openssl_handles.hpp"

namespace zelto::crypto {
namespace {

Result<detail::Pkey> private_key_of(BytesView bytes) {
  if (bytes.size() != ed25519_key_bytes) {
    return Error{ErrorCode::bad_length, "Ed25519 private key is not 32 bytes"};
  }
  detail::Pkey key(
      EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, bytes.data(), bytes.size()));
  if (!key) return Error{ErrorCode::library_failure, "Ed25519 private key refused"};
  return key;
}

}  // namespace

Result<Bytes> ed25519_public_key(BytesView private_key) {
  auto key = private_key_of(private_key);
  if (!key.ok()) return key.take_error();
  Bytes public_key(ed25519_key_bytes);
  std::size_t size = public_key.size();
  if (EVP_PKEY_get_raw_public_key(key.value().get(), public_key.data(), &size) != 1) {
    return Error{ErrorCode::library_failure, "Ed25519 public key not computed"};
  }
  return public_key;
}

Result<Bytes> ed25519_sign(BytesView private_key, BytesView message) {
  auto key = private_key_of(private_key);
  if (!key.ok()) return key.take_error();
  detail::MdCtx ctx(EVP_MD_CTX_new());
  Bytes signature(ed25519_signature_bytes);
  std::size_t size = signature.size();
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.value().get()) != 1 ||
      EVP_DigestSign(ctx.get(), signature.data(), &size, message.data(), message.size()) != 1) {
    return Error{ErrorCode::library_failure, "Ed25519 signing failed"};
  }
  return signature;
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

}  // namespace zelto::crypto
