#pragma once
// AES-256-GCM under one key for many messages, each sealed or opened in place with its own
// 12-byte nonce and a separate 16-byte tag: the segments of an encrypted file. The key is set
// once; OpenSSL's context keeps the expanded key and cleanses it when freed.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "chat-e2e/crypto/bytes.hpp"

namespace zelto::crypto {

constexpr std::size_t aes256gcm_key_bytes = 32;
constexpr std::size_t aes256gcm_tag_bytes = 16;

class Aes256Gcm {
  struct Contexts;  // OpenSSL's, one for each direction, kept out of the header

 public:
  // Null when the key is not 32 bytes or the library refuses it.
  static std::unique_ptr<Aes256Gcm> with_key(BytesView key);
  // For with_key only: no one else can name the contexts.
  explicit Aes256Gcm(std::unique_ptr<Contexts> contexts);
  ~Aes256Gcm();

  bool seal(std::span<const std::uint8_t, 12> nonce, std::span<std::uint8_t> data,
            std::span<std::uint8_t, aes256gcm_tag_bytes> tag);
  // False, with `data` left undefined, when the tag does not verify.
  bool open(std::span<const std::uint8_t, 12> nonce, std::span<std::uint8_t> data,
            std::span<const std::uint8_t, aes256gcm_tag_bytes> tag);
  // The same with associated data, which the tag covers but nothing encrypts.
  bool seal(std::span<const std::uint8_t, 12> nonce, BytesView aad, std::span<std::uint8_t> data,
            std::span<std::uint8_t, aes256gcm_tag_bytes> tag);
  bool open(std::span<const std::uint8_t, 12> nonce, BytesView aad, std::span<std::uint8_t> data,
            std::span<const std::uint8_t, aes256gcm_tag_bytes> tag);
  // Seals `plaintext` into `out`, which is as large and does not overlap it: the plaintext is
  // only read, so another thread may read it meanwhile.
  bool seal_into(std::span<const std::uint8_t, 12> nonce, BytesView plaintext,
                 std::span<std::uint8_t> out, std::span<std::uint8_t, aes256gcm_tag_bytes> tag);
  // Opens `ciphertext` into `out`, which is as large and does not overlap it; false, with `out`
  // left undefined, when the tag does not verify.
  bool open_into(std::span<const std::uint8_t, 12> nonce, BytesView ciphertext,
                 std::span<std::uint8_t> out,
                 std::span<const std::uint8_t, aes256gcm_tag_bytes> tag);

 private:
  std::unique_ptr<Contexts> contexts_;
};

}  // namespace zelto::crypto
