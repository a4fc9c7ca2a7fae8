#pragma once
// A file cache in a fresh temporary folder, with a second folder beside it that stands for the
// rest of the disk (where links planted in the cache point), and small helpers to lay out files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/uuid.hpp"
#include "core/store/account_paths.hpp"
#include "core/store/file_cache.hpp"

namespace zelto::core::cache_testing {

namespace fs = std::filesystem;

// Distinct ids whose order is that of n.
inline Uuid id(int n) {
  char text[37];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return *Uuid::parse(text);
}

inline void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void set_times(const fs::path& path, std::int64_t access_seconds,
                      std::int64_t modified_seconds, long modified_nanoseconds = 0) {
  const timespec times[2] = {{static_cast<time_t>(access_seconds), 0},
                             {static_cast<time_t>(modified_seconds), modified_nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

inline struct stat lstat_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

class CacheTest : public ::testing::Test {
 protected:
  CacheTest() {
    std::string pattern = (fs::temp_directory_path() / "zelto-cache-XXXXXX").string();
    base_ = ::mkdtemp(pattern.data());
    cache_.root = base_ / "files";
    fs::create_directories(outside());
  }
  ~CacheTest() override {
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

  // A folder outside the cache; nothing the cache does may change what is in it.
  fs::path outside() const { return base_ / "elsewhere"; }
  fs::path account_dir(const Uuid& user) const { return cache_account_dir(cache_.root, user); }
  fs::path file_path(const Uuid& user, const Uuid& attachment) const {
    return cache_file_path(cache_.root, user, attachment);
  }
  fs::path account_dir() const { return account_dir(user_); }
  fs::path file_path(const Uuid& attachment) const { return file_path(user_, attachment); }

  // The account folder of `user_`, created as the download code would find it.
  void make_account_dir() { fs::create_directories(account_dir()); }

  fs::path base_;
  FileCache cache_;
  Uuid user_ = id(900);
};

}  // namespace zelto::core::cache_testing
