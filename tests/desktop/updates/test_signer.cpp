/*
 * Makes minisign key and signature files with libsodium, using a new random key pair and key id
 * for each signer. sign_parts fills in the fields one after another and write_signature_file turns
 * them into text, so a test can alter a field in between. The file signature comes first, because
 * the global signature is computed over it and the trusted comment.
 */
#include "desktop/updates/test_signer.hpp"

#include <cstdio>
#include <vector>

#include <sodium.h>

#include "desktop/update/release_signature.hpp"

namespace zelto::desktop::testing {
namespace {

// Borrows the array's bytes, so the array has to outlive the view.
template <std::size_t N>
std::string_view chars(const std::array<unsigned char, N>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), N};
}

std::array<unsigned char, 64> ed25519_sign(std::string_view message,
                                           const std::array<unsigned char, 64>& secret_key) {
  std::array<unsigned char, 64> signature{};
  crypto_sign_detached(signature.data(), nullptr,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                       secret_key.data());
  return signature;
}

}  // namespace

std::string base64(std::string_view bytes) {
  // The length macro counts a terminating NUL, which the encoder writes and the resize below cuts
  // off.
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating NUL
  return text;
}

std::string write_signature_file(const SignatureParts& parts) {
  // 2 + 8 + 64 = 74 bytes in a fixed order: algorithm, key id, signature.
  std::string line =
      parts.algorithm + std::string(chars(parts.key_id)) + std::string(chars(parts.signature));
  return "untrusted comment: signature from the test key\n" + base64(line) +
         "\ntrusted comment: " + parts.trusted_comment + "\n" +
         base64(chars(parts.global_signature)) + "\n";
}

std::string TestSigner::default_comment() {
  return release_trusted_comment("0.6.0", "zelto-x86_64.AppImage", 1767000000);
}

TestSigner::TestSigner() {
  // Returns 1 when the library is already set up, as for a second signer, so just a negative
  // result is a failure.
  if (sodium_init() < 0) std::abort();
  crypto_sign_keypair(public_key_.data(), secret_key_.data());
  randombytes_buf(key_id_.data(), key_id_.size());
}

std::string TestSigner::public_key_file() const {
  // 16 hex digits and a NUL. Each snprintf writes two digits and a NUL that the next one
  // overwrites, starting with key_id_[7].
  char id[17];
  // Shown as the little-endian number minisign prints.
  for (int i = 0; i < 8; ++i) std::snprintf(id + 2 * i, 3, "%02X", key_id_[7 - i]);
  return "untrusted comment: minisign public key " + std::string(id, 16) + "\n" +
         base64("Ed" + std::string(chars(key_id_)) + std::string(chars(public_key_))) + "\n";
}

SignatureParts TestSigner::sign_parts(std::string_view file, bool prehashed,
                                      std::string trusted_comment) const {
  SignatureParts parts;
  parts.algorithm = prehashed ? "ED" : "Ed";
  parts.key_id = key_id_;
  if (prehashed) {
    std::array<unsigned char, 64> hash{};
    // An unkeyed 64-byte BLAKE2b hash; the signature then covers these 64 bytes instead of the
    // file.
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(file.data()), file.size(), nullptr,
                       0);
    parts.signature = ed25519_sign(chars(hash), secret_key_);
  } else {
    parts.signature = ed25519_sign(file, secret_key_);
  }
  parts.trusted_comment = std::move(trusted_comment);
  // Has to come last, since it reads the signature and comment just set.
  parts.global_signature = global_signature(parts);
  return parts;
}

std::array<unsigned char, 64> TestSigner::global_signature(const SignatureParts& parts) const {
  // The key id and algorithm are not covered here, so changing them leaves this signature valid.
  return ed25519_sign(std::string(chars(parts.signature)) + parts.trusted_comment, secret_key_);
}

}  // namespace zelto::desktop::testing
