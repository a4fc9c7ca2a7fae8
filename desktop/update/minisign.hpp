#pragma once
// Verification of minisign signatures, in full: the key ids must match, the file signature
// ("ED": Ed25519 over the BLAKE2b-512 hash of the file; legacy "Ed": Ed25519 over the file
// itself) and the global signature over the file signature and the trusted comment must both
// hold. Anything else, a broken base64 line or an unknown algorithm included, is refused.

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/base/error.hpp"

namespace zelto::desktop {

inline constexpr std::size_t minisign_hash_bytes = 64;  // BLAKE2b-512

struct MinisignPublicKey {
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 32> key{};
};

struct MinisignSignature {
  bool prehashed = true;  // "ED"; false for the legacy "Ed"
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 64> signature{};
  std::string trusted_comment;  // without "trusted comment: "
  std::array<unsigned char, 64> global_signature{};
};

using MinisignHash = std::array<unsigned char, minisign_hash_bytes>;

// The text of a public-key file: its untrusted comment line, then the key line.
core::Result<MinisignPublicKey, std::string> minisign_read_public_key(std::string_view file_text);
// The text of a signature file: untrusted comment, signature, trusted comment, global signature.
core::Result<MinisignSignature, std::string> minisign_read_signature(std::string_view file_text);

// Strict standard base64 with padding; nothing ignored.
core::Result<std::string, std::string> minisign_base64_decode(std::string_view text);

// The checks that need no file: the key ids match and the global signature holds over the file
// signature and the trusted comment, so the comment can be trusted before the file is fetched.
core::Result<void, std::string> minisign_verify_trusted_comment(const MinisignPublicKey& key,
                                                                const MinisignSignature& signature);

// `file` is the whole signed file.
core::Result<void, std::string> minisign_verify(const MinisignPublicKey& key,
                                                const MinisignSignature& signature,
                                                std::span<const unsigned char> file);
// For an "ED" signature whose file was hashed as it was read (Blake2b512 below); a legacy
// signature needs the file itself and is refused here.
core::Result<void, std::string> minisign_verify_hashed(const MinisignPublicKey& key,
                                                       const MinisignSignature& signature,
                                                       const MinisignHash& file_hash);

// BLAKE2b-512 over bytes given piece by piece.
class Blake2b512 {
 public:
  Blake2b512();
  ~Blake2b512();
  Blake2b512(Blake2b512&&) noexcept;
  Blake2b512& operator=(Blake2b512&&) noexcept;

  void update(std::span<const unsigned char> bytes);
  MinisignHash finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zelto::desktop
