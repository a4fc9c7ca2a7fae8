#pragma once
// An open folder, and the file work done relative to it. Everything below the folder is reached
// by name without following a symbolic link out of it, so that a link planted in the folder can
// neither make us report, touch nor delete a file elsewhere. All calls block.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zelto::core {

class DirHandle {
 public:
  struct Entry {
    enum class Type : std::uint8_t { unknown, directory, other };
    std::string name;  // the raw bytes of the name
    Type type = Type::unknown;
  };

  // The folder at `path`, links in the path itself followed (it comes from our own set-up).
  static std::optional<DirHandle> open(const std::filesystem::path& path);

  DirHandle(DirHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DirHandle& operator=(DirHandle&& other) noexcept;
  DirHandle(const DirHandle&) = delete;
  DirHandle& operator=(const DirHandle&) = delete;
  ~DirHandle();

  // The sub-folder `name`; none when it is missing, not a folder or a symbolic link.
  std::optional<DirHandle> open_child(std::string_view name) const;

  // The entries other than "." and "..", in the order the system lists them; none when the
  // folder cannot be read.
  std::optional<std::vector<Entry>> entries() const;

  // Metadata of the entry itself (a link is not followed).
  std::optional<struct stat> lstat(std::string_view name) const;

  // Metadata of what `name` leads to, following symbolic links only while they stay inside
  // this folder; a link that leads out of it reads as a failure.
  std::optional<struct stat> stat_beneath(std::string_view name) const;

  // Opens what `name` leads to (links as for stat_beneath) with `flags`; -1 on failure. The
  // caller owns the descriptor. O_CLOEXEC is always added.
  int open_beneath(std::string_view name, int flags, mode_t mode = 0) const;

  // Opens `name` itself with `flags` and O_NOFOLLOW; -1 on failure (a link fails).
  int open_no_follow(std::string_view name, int flags, mode_t mode = 0) const;

  // Removes the entry `name` as a file (a link itself, never what it points to).
  std::error_code unlink(std::string_view name) const;

  // Removes the folder `name` with everything inside it; links inside are removed, never
  // followed. An entry that is not a folder (or a link to one) is removed as a file. Carries on
  // past failures and answers the first.
  std::error_code remove_tree(std::string_view name) const;

  std::error_code chmod(mode_t mode) const;

  int fd() const { return fd_; }

 private:
  explicit DirHandle(int fd) : fd_(fd) {}

  int fd_ = -1;
};

}  // namespace zelto::core
