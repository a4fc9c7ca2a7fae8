/*
 * Checks how a download is saved: first the file name proposed to the user, then the copy to the
 * place chosen. The copy goes through a temporary file beside the target, so these tests look at
 * both names after success and after failure. They work on real files in a temporary folder and
 * provoke failures with a process limit and with symbolic links.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/files/save_copy.hpp"
#include "desktop/files/save_name.hpp"
#include "tests/desktop/settings/temp_folder.hpp"

namespace zelto::desktop {
namespace {

using testing::read_text;
using testing::TempFolder;
using testing::write_text;
namespace fs = std::filesystem;

// Folds success and failure into one string, so a single comparison also prints the unexpected
// error code.
std::string code_of(const core::Result<void, core::CoreError>& result) {
  return result ? "ok" : std::string(core::err_code(result.error()));
}

// Only dots at the very start are cut, so ". .x" keeps its space and second dot. The bytes C2 85
// encode one control character and go together, while the two bytes of "é" stay. A name with
// nothing left becomes "file".
TEST(SaveName, proposes_the_last_component_without_what_desktops_refuse) {
  struct Case {
    std::string suggested;
    std::string proposed;
  };
  const std::vector<Case> cases = {
      {"../../etc/passwd", "passwd"},
      {"C:\\Users\\x\\report.pdf", "report.pdf"},
      {"...", "file"},
      {"???", "file"},
      {" .. ", "file"},
      {".env", "env"},
      {". .x", " .x"},
      {"a\tb\x7f<c>:d|e\"f*g?.txt", "abcdefg.txt"},
      {"caf\xc3\xa9 \xc2\x85.txt", "caf\xc3\xa9 .txt"},
      {"", "file"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(file_save_clean_name(c.suggested), c.proposed) << c.suggested;
}

// The paths are built from folder, so it must stay declared before them. The source is 3 MiB,
// large enough for a copy to be cut off midway.
struct SaveFolder {
  SaveFolder() { write_text(source, std::string(3 << 20, 'n')); }
  TempFolder folder;
  fs::path source = folder.path() / "cache" / "0c1d";
  fs::path chosen = folder.path() / "Downloads" / "Report.pdf";
  fs::path temporary = folder.path() / "Downloads" / ".Report.pdf.qz-download";
};

TEST(SaveCopy, replaces_the_chosen_file_whole_and_keeps_the_permission_bits) {
  SaveFolder f;
  write_text(f.chosen, "old contents");
  fs::permissions(f.source, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(code_of(save_copy(f.source, f.chosen)), "ok");
  EXPECT_EQ(read_text(f.chosen), read_text(f.source));
  EXPECT_EQ(fs::status(f.chosen).permissions(), fs::status(f.source).permissions());
  // symlink_status does not follow links, so even a dangling link left under this name would count
  // as existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(f.temporary)));
}

TEST(SaveCopy, a_copy_that_fails_midway_leaves_no_partial_file_under_either_name) {
  SaveFolder f;
  write_text(f.chosen, "old contents");
  // A file size limit below the source's size makes the write fail part way, like a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  // The soft limit of 1 MiB stops the 3 MiB copy. Ignoring SIGXFSZ above turns the excess write
  // into an error instead of ending the process, and the untouched hard limit lets the old value
  // be restored.
  small.rlim_cur = 1 << 20;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  auto saved = save_copy(f.source, f.chosen);
  // The limit covers the whole process, so it is lifted before anything else is checked.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);

  EXPECT_EQ(code_of(saved), "file.disk_full_or_locked");
  EXPECT_EQ(read_text(f.chosen), "old contents");
  EXPECT_FALSE(fs::exists(fs::symlink_status(f.temporary)));
}

TEST(SaveCopy, never_writes_through_an_entry_planted_under_the_temporary_name) {
  SaveFolder f;
  const fs::path elsewhere = f.folder.path() / "elsewhere.txt";
  write_text(elsewhere, "keep me");
  // create_symlink makes no parent folders, so Downloads has to exist first.
  fs::create_directories(f.chosen.parent_path());
  fs::create_symlink(elsewhere, f.temporary);

  EXPECT_EQ(code_of(save_copy(f.source, f.chosen)), "file.disk_full_or_locked");
  EXPECT_EQ(read_text(elsewhere), "keep me");
  EXPECT_FALSE(fs::exists(fs::symlink_status(f.chosen)));
  EXPECT_TRUE(fs::is_symlink(f.temporary));

  // A dangling link would be created through by a plain open: refused the same way.
  fs::remove(f.temporary);
  const fs::path planted = f.folder.path() / "planted.txt";
  fs::create_symlink(planted, f.temporary);
  EXPECT_EQ(code_of(save_copy(f.source, f.chosen)), "file.disk_full_or_locked");
  EXPECT_FALSE(fs::exists(fs::symlink_status(planted)));
}

TEST(SaveCopy, takes_over_a_regular_temporary_file_left_by_an_earlier_save) {
  SaveFolder f;
  write_text(f.temporary, "left over");
  EXPECT_EQ(code_of(save_copy(f.source, f.chosen)), "ok");
  EXPECT_EQ(read_text(f.chosen), read_text(f.source));
  EXPECT_FALSE(fs::exists(fs::symlink_status(f.temporary)));
}

// "/" has no last component to name a file after. A linked source is refused even though its
// target is a readable regular file.
TEST(SaveCopy, refuses_a_place_without_a_name_and_a_source_that_is_a_link) {
  SaveFolder f;
  EXPECT_EQ(code_of(save_copy(f.source, "/")), "file.no_access");
  const fs::path link = f.folder.path() / "cache" / "link";
  fs::create_symlink(f.source, link);
  EXPECT_EQ(code_of(save_copy(link, f.chosen)), "file.disk_full_or_locked");
  EXPECT_FALSE(fs::exists(fs::symlink_status(f.chosen)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(f.temporary)));
}

TEST(SaveCopy, names_the_temporary_file_beside_the_chosen_one) {
  EXPECT_EQ(save_temporary_name("Report.pdf"), ".Report.pdf.qz-download");
}

}  // namespace
}  // namespace zelto::desktop
