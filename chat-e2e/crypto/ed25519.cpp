/*
 * Signs with libsodium and verifies with either OpenSSL or libsodium. A private seed is expanded
 * once into a key object whose copies can sign repeatedly; the one-shot functions build such a key
 * for each call and drop it afterwards. Failures on the signing side come back as errors, while
 * both verifiers fold every failure into false.
 */
#include "chat-e2e/crypto/ed25519.hpp"

#include <openssl/evp.h>
#include <sodium.h>

#include "chat-e2e/crypto/openssl_handles.hpp"

namespace zelto::crypto {

Result<Ed25519Key> Ed25519Key::from_private(BytesView private_key) {
  // libsodium takes the seed as a bare pointer and reads 32 bytes, so the length has to be settled
  // first.
  if (private_key.size() != crypto_sign_SEEDBYTES) {
    return fail(Error{ErrorCode::bad_length, "Ed25519 private key is not 32 bytes"});
  }
  // Safe to call again and from any thread; it fails only without a system random source.
  if (sodium_init() < 0) return fail(Error{ErrorCode::library_failure, "libsodium not started"});
  auto secret_key = std::make_shared<SecretBytes>(crypto_sign_SECRETKEYBYTES);
  Ed25519Key parsed;
  parsed.public_key_.resize(crypto_sign_PUBLICKEYBYTES);
  if (crypto_sign_seed_keypair(parsed.public_key_.data(), secret_key->data(), private_key.data()) !=
      0) {
    return fail(Error{ErrorCode::library_failure, "Ed25519 public key not computed"});
  }
  // Filled while still mutable, then held as const, so copies of the key can share one buffer that
  // no longer changes.
  parsed.secret_key_ = std::move(secret_key);
  return parsed;
}

// Deterministic (RFC 8032): the same signature OpenSSL makes from the seed, in less of its time.
Result<Bytes> Ed25519Key::sign(BytesView message) const {
  Bytes signature(ed25519_signature_bytes);
  // The null test comes first, so an empty key fails before the dereference. A non-null secret
  // comes only from from_private, which has already run sodium_init.
  if (!secret_key_ || crypto_sign_detached(signature.data(), nullptr, message.data(),
                                           message.size(), secret_key_->data()) != 0) {
    return fail(Error{ErrorCode::library_failure, "Ed25519 signing failed"});
  }
  return signature;
}

Result<Bytes> ed25519_public_key(BytesView private_key) {
  ZELTO_TRY(auto key, Ed25519Key::from_private(private_key));
  return key.public_key();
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
  // Ed25519 does its own hashing, hence the null digest. OpenSSL may return 0 or a negative value
  // on failure, so only exactly 1 counts as valid.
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
  // This call receives no key or signature length; the size check above keeps its reads in bounds.
  return crypto_sign_ed25519_verify_detached(signature.data(), message.data(), message.size(),
                                             public_key.data()) == 0;
}

}  // namespace zelto::crypto
