/*
 * Follows a downloaded package from a private file beside its target to the moment it replaces
 * that target. Until install() the old file stays readable and unchanged, and a package dropped
 * before that leaves nothing behind. The tests count the folder's entries to catch leftovers.
 */
#include "desktop/update/package_file.hpp"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelto::desktop {
namespace {

namespace fs = std::filesystem;

std::span<const unsigned char> bytes_of(const std::string& text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

unsigned mode_of(const fs::path& path) {
  struct stat info {};
  // Keeps the permission bits and drops the file type. A path that cannot be read gives 0, which
  // matches none of the expected modes.
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class PackageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("zelto-package-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    std::ofstream(target_) << "old";
    fs::permissions(target_, fs::perms(0755));
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
  // Set before SetUp runs, so it spells out the same folder name again; the two must stay equal.
  fs::path target_ = fs::temp_directory_path() / ("zelto-package-" + std::to_string(::getpid())) /
                     "Zelto.AppImage";
};

TEST_F(PackageFileTest, is_private_until_installed_and_gone_when_dropped) {
  {
    auto file = PackageFile::create_beside(target_);
    ASSERT_TRUE(file) << file.error();
    const fs::path path = (*file)->path();
    EXPECT_EQ(path.parent_path(), folder_);
    EXPECT_EQ(mode_of(path), 0600u);
    ASSERT_TRUE((*file)->append(bytes_of("new ")));
    ASSERT_TRUE((*file)->append(bytes_of("bytes")));
    auto back = (*file)->read_back();
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, "new bytes");
    EXPECT_EQ(read(target_), "old");
  }
  // The one entry left is the target itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 1);

  auto file = PackageFile::create_beside(target_);
  ASSERT_TRUE(file);
  ASSERT_TRUE((*file)->append(bytes_of("new bytes")));
  ASSERT_TRUE((*file)->install());
  EXPECT_EQ(read(target_), "new bytes");
  // The new file was 0600 while being written and takes over the mode of the one it replaces, so
  // the application stays executable.
  EXPECT_EQ(mode_of(target_), 0755u);
  // Destroys the package object after the install. Its cleanup must not delete the file that now
  // bears the target's name.
  file->reset();
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 1);
}

TEST_F(PackageFileTest, refuses_a_target_that_is_no_regular_file) {
  // A folder and a missing path: both are refused up front, before there is anything to append to.
  for (const fs::path& target : {folder_, folder_ / "missing.AppImage"}) {
    SCOPED_TRACE(target.string());
    EXPECT_FALSE(PackageFile::create_beside(target));
  }
}

}  // namespace
}  // namespace zelto::desktop
