#pragma once
// The encrypted file format between files on disk. Synchronous: the engine runs them on its
// blocking pool, logs the error and maps the failure to its code ("e2e.file" for I/O,
// "e2e.file_damaged" for a file that is not what its message says).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "base/result.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/formats/encrypted_file.hpp"

namespace zelto::chat_e2e {

struct FileJobError {
  enum class Failure { file, damaged };
  Failure failure;
  E2eError error;
};

// A file to read, or bytes held in memory (shared and read-only; the job keeps a reference).
using PlaintextSource =
    std::variant<std::filesystem::path, std::shared_ptr<const crypto::SecretBytes>>;

// For a caller that reads the output while it is still being written (an upload that starts
// before the encryption ends).
struct EncryptJobWatch {
  // The plaintext bytes the source must hold: one more, or the end before them, fails the job
  // ("file changed"), as the caller has already announced the encrypted size.
  std::optional<std::uint64_t> plaintext_size;
  // Told the bytes the output holds after each write that reached it; answering false stops the
  // job ("stopped").
  std::function<bool(std::uint64_t written)> written;
};

// The output is created new (0600) and synced; on failure it holds what was written, and the
// caller removes it.
base::Result<EncryptedFileInfo, FileJobError> encrypt_file_job(const std::filesystem::path& output,
                                                               const PlaintextSource& source,
                                                               const FileKey& key,
                                                               const EncryptJobWatch& watch = {});

// Decrypts beside the output under a random ".<uuid>.part" name, synced, then renamed over the
// output and the folder synced: a failure leaves an earlier copy at the output as it was.
base::Result<void, FileJobError> decrypt_file_job(const std::filesystem::path& input,
                                                  const std::filesystem::path& output,
                                                  const FileKey& key, std::uint64_t expected_size,
                                                  const FileDigest& expected_sha256);

// The same decryption in steps, over an input that is still being written (a download): each
// `take` opens what the input's first `available` bytes hold, `finish` the rest once the input
// is whole, and then puts the output in place as decrypt_file_job does. The ".part" file is
// removed when this goes unless `finish` succeeded. Steps may run on different threads, one at a
// time.
class FileDecryptJob {
 public:
  static base::Result<std::unique_ptr<FileDecryptJob>, FileJobError> start(
      const std::filesystem::path& input, const std::filesystem::path& output, const FileKey& key,
      std::uint64_t expected_size, const FileDigest& expected_sha256);
  ~FileDecryptJob();
  FileDecryptJob(const FileDecryptJob&) = delete;
  FileDecryptJob& operator=(const FileDecryptJob&) = delete;

  base::Result<void, FileJobError> take(std::uint64_t available);
  base::Result<void, FileJobError> finish();

 private:
  struct Files;
  FileDecryptJob(std::unique_ptr<Files> files, const FileKey& key, std::uint64_t expected_size,
                 const FileDigest& expected_sha256);

  std::unique_ptr<Files> files_;
  FileDecryptor decryptor_;
};

}  // namespace zelto::chat_e2e
