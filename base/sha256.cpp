#include "base/sha256.hpp"

#include <openssl/evp.h>

#include <cstdlib>

namespace zelto::base {
namespace {

// OpenSSL takes a null pointer for an empty input as a missing one: point at a byte instead.
const std::uint8_t* never_null(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t none = 0;
  return bytes.empty() ? &none : bytes.data();
}

}  // namespace

// Looked up once: EVP_sha256() makes every digest look the implementation up by name again,
// which costs as much as hashing a few hundred bytes. Kept for the life of the program.
const EVP_MD* sha256_method() {
  static const EVP_MD* const fetched = [] {
    const EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md ? md : EVP_sha256();
  }();
  return fetched;
}

Sha256Digest sha256(std::span<const std::uint8_t> data) {
  Sha256Digest digest;
  unsigned int size = 0;
  // Fails only when the library cannot allocate a context; nothing sensible goes on from there.
  if (EVP_Digest(never_null(data), data.size(), digest.data(), &size, sha256_method(), nullptr) !=
      1) {
    std::abort();
  }
  return digest;
}

// Clears the context's state before freeing it.
void Sha256Stream::Free::operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }

Sha256Stream::Sha256Stream() : context_(EVP_MD_CTX_new()) {
  if (!context_ || EVP_DigestInit_ex(context_.get(), sha256_method(), nullptr) != 1) std::abort();
}

Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::update(std::span<const std::uint8_t> data) {
  if (!data.empty() && EVP_DigestUpdate(context_.get(), data.data(), data.size()) != 1) {
    std::abort();
  }
}

Sha256Digest Sha256Stream::finish() {
  Sha256Digest digest;
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(context_.get(), digest.data(), &size) != 1) std::abort();
  return digest;
}

}  // namespace zelto::base
