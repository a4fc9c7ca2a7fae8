#pragma once
// The partial file a download is written into until it is complete and checked. Each download
// makes a new one (a file left under the name is unlinked first, then the name is created
// exclusively), so that a late write of an aborted earlier download lands in the file that one
// opened, never in this one. Every call blocks: run it on the blocking pool.

#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/base/error.hpp"

namespace zelto::chat {

class PartFile {
 public:
  static core::Result<PartFile, std::error_code> create(std::filesystem::path path);

  PartFile(PartFile&& other) noexcept;
  PartFile& operator=(PartFile&&) = delete;
  PartFile(const PartFile&) = delete;
  ~PartFile();  // closes the file; the name stays

  core::Result<void, std::error_code> write(std::string_view bytes);
  // Syncs (a failed sync is only passed over), closes and renames the file onto `target`.
  core::Result<void, std::error_code> finish_into(const std::filesystem::path& target);

  const std::filesystem::path& path() const { return path_; }

 private:
  PartFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}

  std::filesystem::path path_;
  int fd_ = -1;
};

// Deletes a partial file; a failure is passed over.
void part_file_remove(const std::filesystem::path& path);

}  // namespace zelto::chat
