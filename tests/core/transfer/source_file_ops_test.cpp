// The local reads and copies that feed an upload, on real files in a temporary folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/random.hpp"
#include "core/transfer/source_file_ops.hpp"

namespace zelto::core {
namespace {

namespace fs = std::filesystem;

class SourceFileOps : public ::testing::Test {
 protected:
  // The folder name joins the process id with the running test's name, so tests run side by side
  // in separate processes do not share files.
  SourceFileOps() {
    dir = fs::temp_directory_path() /
          ("zelto-source-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a folder of this name may remain from a run that never
    // reached its destructor; stale files in it would upset `file_count`.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~SourceFileOps() override { fs::remove_all(dir); }

  fs::path write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir / name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::size_t file_count() const {
    // Counts the direct entries of the folder, links and subfolders included, without descending.
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }

  fs::path dir;
};

// The bytes sit in one immutable shared buffer, so copying the source, as the lists below do, does
// not copy the content.
StagedSource bytes_source(std::string bytes) {
  return std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
}
StagedSource path_source(fs::path path) { return path; }

TEST_F(SourceFileOps, StatsAndReadsRangesOfBothSources) {
  const std::string content = "0123456789";
  const std::vector<StagedSource> sources = {bytes_source(content),
                                             path_source(write("f.bin", content))};
  for (const auto& source : sources) {
    SCOPED_TRACE(source.index());
    ASSERT_EQ(*transfer_stat_file(source), 10u);
    EXPECT_EQ(*transfer_read_chunk(source, 3, 4), "3456");
    EXPECT_EQ(*transfer_read_chunk(source, 0, 10), content);
    // The file has 10 bytes. The first range ends at 8 + 3 = 11. In the second, 1 plus the largest
    // 64-bit number wraps round to 0, so a bounds check that simply adds the two would let it
    // through.
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> past_the_end = {
        {8, 3}, {1, ~std::uint64_t{0}}};
    for (auto [offset, length] : past_the_end) {
      auto past = transfer_read_chunk(source, offset, length);
      ASSERT_FALSE(past.ok());
      EXPECT_EQ(err_code(past.error()), "file.changed");
    }
  }
}

TEST_F(SourceFileOps, RefusesWhatIsNoReadableRegularFile) {
  struct Case {
    fs::path path;
    std::string code;
  };
  // A folder exists but has no bytes to upload, so it gets a code of its own, apart from a path
  // with nothing there.
  const std::vector<Case> cases = {{dir, "file.not_a_file"}, {dir / "missing", "file.missing"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    auto size = transfer_stat_file(path_source(c.path));
    ASSERT_FALSE(size.ok());
    EXPECT_EQ(err_code(size.error()), c.code);
  }
  auto unread = transfer_read_chunk(path_source(dir / "missing"), 0, 1);
  ASSERT_FALSE(unread.ok());
  EXPECT_EQ(err_code(unread.error()), "file.missing");
}

TEST_F(SourceFileOps, AFileThatShrankAfterItsCheckHasChanged) {
  const fs::path path = write("shrinks", "0123456789");
  ASSERT_EQ(*transfer_stat_file(path_source(path)), 10u);
  // The size checked above is now out of date: ten bytes are asked of a file that holds four. The
  // read has to fail, since a short chunk passed on as whole would corrupt the upload.
  fs::resize_file(path, 4);
  auto chunk = transfer_read_chunk(path_source(path), 0, 10);
  ASSERT_FALSE(chunk.ok());
  EXPECT_EQ(err_code(chunk.error()), "file.changed");
}

TEST_F(SourceFileOps, KeepsACopyUnderTheTargetWithOnlyTheOwnersRights) {
  base::SeededRandom random(1);
  // The target already exists, so the first case replaces a file, and the second replaces the
  // first one's copy.
  const fs::path target = write("0f8fad5b-d9cb-469f-a165-70867728950e", "old");
  const fs::path source_file = write("src", "from disk");
  const std::vector<std::pair<StagedSource, std::string>> cases = {
      {bytes_source("from memory"), "from memory"}, {path_source(source_file), "from disk"}};
  for (const auto& [source, expected] : cases) {
    SCOPED_TRACE(expected);
    ASSERT_TRUE(transfer_keep_copy(source, target, random).ok());
    EXPECT_EQ(read(target), expected);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the file-type bits. `write` created the target with the process's default
    // rights, so 0600 has to come from the copy itself.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  // A copy that fails must leave the target as the last good one made it.
  auto broken = transfer_keep_copy(path_source(dir / "gone"), target, random);
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(read(target), "from disk");
  EXPECT_EQ(file_count(), 2u);  // the target and the source: no temporary copy left
}

// The copy written before its target is known: a new file only, never through what is planted
// under its name, and nothing left when the source cannot be read.
TEST_F(SourceFileOps, WritesACopyOnlyIntoANewFile) {
  const fs::path elsewhere = write("elsewhere", "untouched");
  const fs::path planted = dir / "planted.keep";
  // Writing through this link would change `elsewhere`, which is why its content is read again
  // after the refusal.
  fs::create_symlink(elsewhere, planted);
  const fs::path existing = write("existing.keep", "old");
  for (const fs::path& temporary : {planted, existing}) {
    SCOPED_TRACE(temporary.filename().string());
    auto written = transfer_write_copy(bytes_source("secret"), temporary);
    ASSERT_FALSE(written.ok());
  }
  EXPECT_EQ(read(elsewhere), "untouched");
  EXPECT_EQ(read(existing), "old");

  const fs::path fresh = dir / "fresh.keep";
  ASSERT_TRUE(transfer_write_copy(bytes_source("from memory"), fresh).ok());
  EXPECT_EQ(read(fresh), "from memory");
  struct stat info {};
  ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The source is missing, so the write fails, and no empty file may stay behind under the new
  // name.
  ASSERT_FALSE(transfer_write_copy(path_source(dir / "gone"), dir / "gone.keep").ok());
  EXPECT_FALSE(fs::exists(dir / "gone.keep"));
}

}  // namespace
}  // namespace zelto::core
