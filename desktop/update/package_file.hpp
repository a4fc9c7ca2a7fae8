#pragma once
// A downloaded package on its way over the installed program: a new file of mode 0600 beside
// it, hashed as it is written, made executable, synced and renamed over the program only once
// its signature has been checked. Dropped before that, it is removed.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "core/base/error.hpp"
#include "desktop/update/minisign.hpp"

namespace zelto::desktop {

class PackageFile {
 public:
  // Fails when `target` is no regular file or its folder takes no new file.
  static core::Result<std::unique_ptr<PackageFile>, std::string> create_beside(
      const std::filesystem::path& target);

  ~PackageFile();
  PackageFile(const PackageFile&) = delete;
  PackageFile& operator=(const PackageFile&) = delete;

  // False after a failed write, whose text `error()` then gives.
  bool append(std::span<const unsigned char> bytes);
  const std::string& error() const { return error_; }

  // The BLAKE2b-512 hash of everything written.
  MinisignHash finish_hash();
  // Every byte written, read back from the file (for signatures over the whole file).
  core::Result<std::string, std::string> read_back() const;

  // Mode 0755, synced, renamed over the target and the folder synced.
  core::Result<void, std::string> install();

  const std::filesystem::path& path() const { return path_; }

 private:
  PackageFile(int fd, std::filesystem::path path, std::filesystem::path target);

  int fd_ = -1;
  std::filesystem::path path_;
  std::filesystem::path target_;
  Blake2b512 hasher_;
  std::uint64_t written_ = 0;
  bool installed_ = false;
  std::string error_;
};

}  // namespace zelto::desktop
