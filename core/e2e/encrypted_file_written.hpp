#pragma once
// How much of an encrypted file is on disk while it is still being written (encrypted for an
// upload, or downloaded), for the reader that takes its bytes meanwhile: the bytes written so
// far, and whether the writing has ended, finished or failed.

#include <cstdint>

namespace zelto::e2e {

struct EncryptedFileWritten {
  std::uint64_t bytes = 0;
  bool ended = false;
};

// The writer tells of its progress in steps of this much, and at the end: telling the reader of
// every piece would only wake it for nothing.
inline constexpr std::uint64_t encrypted_file_written_step = std::uint64_t(1) << 20;

}  // namespace zelto::e2e
