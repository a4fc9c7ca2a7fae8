#pragma once
// Owning handles for the OpenSSL objects the primitives use; included by their .cpp files only,
// so no OpenSSL type reaches the layers above.

#include <openssl/evp.h>

#include <cstddef>
#include <memory>
#include <utility>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/error.hpp"

namespace zelto::crypto::detail {

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// EVP_PKEY_free also cleanses the private key it holds.
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

// The key object a parsed Ed25519Key keeps: only read once made, so copies of
// the key share it across threads.
struct KeyObject {
  explicit KeyObject(Pkey parsed) : key(std::move(parsed)) {}
  Pkey key;
};

// A Curve25519 key (EVP_PKEY_X25519 or EVP_PKEY_ED25519) from its 32 raw private bytes; name is
// the algorithm's name for the error texts.
Result<Pkey> raw_private_key(int type, BytesView bytes, const char* name);
// The 32 raw public bytes of such a key.
Result<Bytes> raw_public_key(const Pkey& key, const char* name);

}  // namespace zelto::crypto::detail
