#pragma once
// The format of every file sent in an encrypted chat, written and read alike by every device:
//   "QZE1" | nonce prefix (7 random bytes) | segments
// Each segment is 65,536 bytes of plaintext (the last 0 to 65,536) sealed with AES-256-GCM under
// the file's key, its tag after it; its nonce is the prefix, the segment's index (32 bits,
// big-endian) and a flag byte that is 1 for the last segment only, so a file cut, reordered or
// extended at a segment boundary does not open.

#include <array>
#include <cstdint>
#include <memory>

#include "chat-e2e/formats/byte_stream.hpp"

namespace zelto::chat_e2e {

constexpr std::size_t file_segment_bytes = 65'536;
constexpr std::size_t file_header_bytes = 11;
constexpr std::uint64_t file_max_segments = 4'294'967'295;
using FileKey = std::array<std::uint8_t, 32>;
using FileDigest = std::array<std::uint8_t, 32>;
using NoncePrefix = std::array<std::uint8_t, 7>;

struct EncryptedFileInfo {
  FileDigest sha256{};               // of the plaintext
  std::uint64_t size = 0;            // plaintext bytes read
  std::uint64_t encrypted_size = 0;  // bytes written, the header included
};

// 11 + size + 16 per segment, at least one segment.
std::uint64_t encrypted_file_size(std::uint64_t plaintext_size);

// Every failure is a storage failure: I/O ("file: …"), "no randomness: …", "could not encrypt",
// "file too large".
E2eResult<EncryptedFileInfo> encrypt_file(const FileKey& key, ByteReader& source, ByteWriter& sink);
// With a given nonce prefix rather than a fresh one: for test vectors only.
E2eResult<EncryptedFileInfo> encrypt_file_with_prefix(const FileKey& key, const NoncePrefix& prefix,
                                                      ByteReader& source, ByteWriter& sink);

// Writes the plaintext as it goes; a failure may leave part of it in the sink. Faults of the
// format are malformed "encrypted file" errors; I/O faults are storage failures.
E2eStatus decrypt_file(const FileKey& key, ByteReader& source, ByteWriter& sink,
                       std::uint64_t expected_size, const FileDigest& expected_sha256);

// The same decryption over a source that is still growing (a download): `take` opens each
// segment the source holds once a byte after it shows it is not the last, a read of 0 meaning
// "nothing more yet"; `finish` reads the source to its end and opens the rest, then checks the
// size and digest as decrypt_file does, with the same errors. Every segment's tag is checked
// before its plaintext reaches the sink. After a failure every call fails.
class FileDecryptor {
 public:
  FileDecryptor(const FileKey& key, std::uint64_t expected_size, const FileDigest& expected_sha256);
  ~FileDecryptor();
  FileDecryptor(const FileDecryptor&) = delete;
  FileDecryptor& operator=(const FileDecryptor&) = delete;

  E2eStatus take(ByteReader& source, ByteWriter& sink);
  // At most once.
  E2eStatus finish(ByteReader& source, ByteWriter& sink);

 private:
  struct State;
  E2eStatus advance(ByteReader& source, ByteWriter& sink, bool at_end);
  E2eStatus step(ByteReader& source, ByteWriter& sink, bool at_end);

  std::unique_ptr<State> state_;
};

}  // namespace zelto::chat_e2e
