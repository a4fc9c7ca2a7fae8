/*
 * Wraps an OpenSSL digest context so that bytes can be hashed in pieces, and compares the
 * resulting text with an expected value. A stream is constructed, updated any number of times and
 * finished once.
 */
#include "core/chat/files/sha256_stream.hpp"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace zelto::chat {

struct Sha256Stream::Context {
  // Lets the unique_ptr release the context with OpenSSL's own function.
  struct Free {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
  };
  std::unique_ptr<EVP_MD_CTX, Free> ctx{EVP_MD_CTX_new()};
};

Sha256Stream::Sha256Stream() : context_(std::make_unique<Context>()) {
  // The null test comes first, so a failed allocation never reaches the initialisation.
  if (!context_->ctx || EVP_DigestInit_ex(context_->ctx.get(), EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("sha-256 unavailable");
  }
}

// Defined here because the header only declares Context, and unique_ptr needs the complete type to
// delete it.
Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::update(std::string_view bytes) {
  EVP_DigestUpdate(context_->ctx.get(), bytes.data(), bytes.size());
}

std::string Sha256Stream::finish_hex() {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  // OpenSSL sets this to the digest's real length, 32 for SHA-256, so the unused rest of the
  // larger buffer is not written out.
  unsigned int size = 0;
  EVP_DigestFinal_ex(context_->ctx.get(), digest.data(), &size);
  constexpr std::string_view hex = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (unsigned int i = 0; i < size; ++i) {
    text.push_back(hex[digest[i] >> 4]);
    text.push_back(hex[digest[i] & 0x0F]);
  }
  return text;
}

bool sha256_hex_matches(std::string_view digest_hex, std::string_view expected) {
  if (digest_hex.size() != expected.size()) return false;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    char c = expected[i];
    // Folds only the expected text; digest_hex must be lower-case already.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != digest_hex[i]) return false;
  }
  return true;
}

}  // namespace zelto::chat
