/*
 * Exercises the basic life of a cached file: configuring the cache, preparing its folders, looking
 * an attachment up and removing it. The tests arrange files with the fixture's helpers, call one
 * cache function and then inspect the disk, including modes and times. A planted link that leads
 * out of the cache recurs throughout, and each time what lies beyond it must stay as it was.
 * Lookup also has a side effect, a fresh modification time, which the tests both require inside
 * the cache and rule out outside it.
 */
#include "core/store/file_cache.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <functional>

#include "cache_fixture.hpp"

namespace zelto::core {
namespace {

using namespace cache_testing;

class FileCacheTest : public CacheTest {};

TEST_F(FileCacheTest, file_cache_comes_from_the_configured_folder_and_budget) {
  CoreConfig config;
  // Without a configured folder there is no cache at all, rather than one with an empty root.
  EXPECT_FALSE(file_cache_from_config(config));
  config.file_cache = base_ / "files";
  auto cache = file_cache_from_config(config);
  ASSERT_TRUE(cache);
  EXPECT_EQ(cache->root, base_ / "files");
  // The default budget is 2 GiB, 2 * 1024 * 1024 * 1024 bytes, one more than a signed 32-bit
  // number can hold.
  EXPECT_EQ(cache->budget, 2'147'483'648u);
}

TEST_F(FileCacheTest, ensure_dir_creates_the_folders_owner_only_and_tightens_existing_ones) {
  ASSERT_TRUE(cache_ensure_dir(cache_, user_).ok());
  // The mask drops the file type bits that st_mode carries beside the permissions.
  EXPECT_EQ(lstat_of(cache_.root).st_mode & 0777, 0700u);
  EXPECT_EQ(lstat_of(account_dir()).st_mode & 0777, 0700u);

  ::chmod(cache_.root.c_str(), 0755);
  ::chmod(account_dir().c_str(), 0755);
  // Shows that tightening an existing folder changes its mode and not its contents.
  write_file(file_path(id(1)), "kept");
  ASSERT_TRUE(cache_ensure_dir(cache_, user_).ok());
  EXPECT_EQ(lstat_of(cache_.root).st_mode & 0777, 0700u);
  EXPECT_EQ(lstat_of(account_dir()).st_mode & 0777, 0700u);
  EXPECT_EQ(read_file(file_path(id(1))), "kept");
}

TEST_F(FileCacheTest, ensure_dir_fails_where_the_folder_cannot_be_made_or_is_a_link_out) {
  // A link in place of the account folder: reported, and the folder it names keeps its mode.
  fs::create_directories(cache_.root);
  ::chmod(outside().c_str(), 0755);
  // The link takes the place of the account folder, so the root is created beforehand but
  // make_account_dir is not called.
  fs::create_directory_symlink(outside(), account_dir());
  EXPECT_FALSE(cache_ensure_dir(cache_, user_).ok());
  // Following the link would have turned this 0755 into 0700.
  EXPECT_EQ(lstat_of(outside()).st_mode & 0777, 0755u);

  // The root is a regular file here, so no account folder can be made beneath it.
  FileCache blocked{base_ / "plain-file"};
  write_file(blocked.root, "x");
  EXPECT_FALSE(cache_ensure_dir(blocked, user_).ok());
}

TEST_F(FileCacheTest, lookup_answers_only_a_regular_file_of_the_expected_size_inside_the_cache) {
  const Uuid attachment = id(1);
  const fs::path target = outside() / "target";
  struct Case {
    const char* name;
    // Lays out the files of one case. It runs inside the loop, after the cache and the outside
    // folder have been rebuilt, so it can rely on an empty account folder and a target that holds
    // "hello".
    std::function<void()> arrange;
    std::uint64_t expected_size;
    bool cached;
  };
  // Sizes are chosen so that the size alone does not explain a refusal. The pipe is asked for with
  // 0, the size a fresh pipe reports, and the links that lead out name a five-byte file and expect
  // 5. The link to "other" also expects 5 and is answered, because its target stays in the account
  // folder.
  const Case cases[] = {
      {"matching size", [&] { write_file(file_path(attachment), "hello"); }, 5, true},
      {"shorter than expected", [&] { write_file(file_path(attachment), "hell"); }, 5, false},
      {"longer than expected", [&] { write_file(file_path(attachment), "hello!"); }, 5, false},
      {"empty file, size 0", [&] { write_file(file_path(attachment), ""); }, 0, true},
      {"missing", [] {}, 0, false},
      {"only a partial download",
       [&] { write_file(cache_part_path(cache_.root, user_, attachment), "hello"); }, 5, false},
      {"a folder", [&] { fs::create_directory(file_path(attachment)); }, 4096, false},
      {"a pipe", [&] { ::mkfifo(file_path(attachment).c_str(), 0600); }, 0, false},
      {"link to a file in the account folder",
       [&] {
         write_file(account_dir() / "other", "hello");
         fs::create_symlink("other", file_path(attachment));
       },
       5, true},
      {"absolute link out of the cache", [&] { fs::create_symlink(target, file_path(attachment)); },
       5, false},
      {"relative link out of the cache",
       [&] { fs::create_symlink("../../elsewhere/target", file_path(attachment)); }, 5, false},
      {"account folder is a link out of the cache",
       [&] {
         // fs::remove deletes only an empty folder, which this one still is at this point.
         fs::remove(account_dir());
         fs::create_directory_symlink(outside(), account_dir());
         write_file(outside() / attachment.to_string(), "hello");
       },
       5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(cache_.root);
    // The outside folder is rebuilt too, because the last case writes a file into it.
    fs::remove_all(outside());
    fs::create_directories(outside());
    write_file(target, "hello");
    // A modification time far in the past makes a refresh that went through a link easy to see
    // after the lookup.
    set_times(target, 1'000, 2'000);
    make_account_dir();
    c.arrange();

    auto found = cache_lookup(cache_, user_, attachment, c.expected_size);
    if (c.cached) {
      // The answer is the attachment's own path, even in the case where that path is a link to
      // another file.
      EXPECT_EQ(found, file_path(attachment));
    } else {
      EXPECT_FALSE(found);
    }
    EXPECT_EQ(lstat_of(target).st_mtim.tv_sec, 2'000) << "a file outside the cache was touched";
  }
}

TEST_F(FileCacheTest, lookup_refreshes_the_modification_time_and_keeps_the_access_time) {
  make_account_dir();
  write_file(file_path(id(1)), "abc");
  set_times(file_path(id(1)), 1'000, 2'000);
  timespec before{};
  ::clock_gettime(CLOCK_REALTIME, &before);

  ASSERT_TRUE(cache_lookup(cache_, user_, id(1), 3));

  // Taken before the content is read below, since reading could move the access time.
  const struct stat after = lstat_of(file_path(id(1)));
  // The file was dated 2,000 seconds after the epoch, so reaching the present proves the refresh.
  EXPECT_GE(after.st_mtim.tv_sec, before.tv_sec);
  EXPECT_EQ(after.st_atim.tv_sec, 1'000);
  EXPECT_EQ(read_file(file_path(id(1))), "abc");
}

TEST_F(FileCacheTest, lookup_of_a_read_only_file_still_answers_it) {
  make_account_dir();
  write_file(file_path(id(1)), "abc");
  ::chmod(file_path(id(1)).c_str(), 0400);
  // With mode 0400 an ordinary owner cannot open the file for writing, so a lookup must not depend
  // on doing that to refresh the time.
  EXPECT_EQ(cache_lookup(cache_, user_, id(1), 3), file_path(id(1)));
}

TEST_F(FileCacheTest, remove_attachment_removes_its_three_files_and_nothing_else) {
  make_account_dir();
  // id(2) gets the same three files and serves as the control: a removal that matched too broadly
  // would take some of them.
  for (const Uuid& a : {id(1), id(2)}) {
    write_file(file_path(a), "data");
    write_file(cache_part_path(cache_.root, user_, a), "part");
    write_file(cache_chat_tag_path(cache_.root, user_, a), id(50).to_string());
  }
  cache_remove_attachment(cache_, user_, id(1));
  EXPECT_FALSE(fs::exists(file_path(id(1))));
  EXPECT_FALSE(fs::exists(cache_part_path(cache_.root, user_, id(1))));
  EXPECT_FALSE(fs::exists(cache_chat_tag_path(cache_.root, user_, id(1))));
  EXPECT_TRUE(fs::exists(file_path(id(2))));
  EXPECT_TRUE(fs::exists(cache_part_path(cache_.root, user_, id(2))));
  EXPECT_TRUE(fs::exists(cache_chat_tag_path(cache_.root, user_, id(2))));

  // Only a tag left: it goes, and the missing others are no trouble.
  write_file(cache_chat_tag_path(cache_.root, user_, id(3)), id(50).to_string());
  cache_remove_attachment(cache_, user_, id(3));
  EXPECT_FALSE(fs::exists(cache_chat_tag_path(cache_.root, user_, id(3))));
  cache_remove_attachment(cache_, id(901), id(3));  // no account folder at all
}

TEST_F(FileCacheTest, remove_attachment_removes_a_link_but_never_what_it_points_to) {
  make_account_dir();
  const fs::path target = outside() / "target";
  write_file(target, "precious");
  fs::create_symlink(target, file_path(id(1)));
  cache_remove_attachment(cache_, user_, id(1));
  // Asks about the link itself; exists would follow it and find the target still there.
  EXPECT_FALSE(fs::is_symlink(file_path(id(1))));
  EXPECT_EQ(read_file(target), "precious");

  // An account folder that is a link out: nothing in the folder it names is removed.
  fs::remove_all(account_dir());
  fs::create_directory_symlink(outside(), account_dir());
  // The file bears exactly the name that removal looks for in an account folder, so only the
  // refusal to go through the link saves it.
  write_file(outside() / id(2).to_string(), "precious");
  cache_remove_attachment(cache_, user_, id(2));
  EXPECT_EQ(read_file(outside() / id(2).to_string()), "precious");
}

}  // namespace
}  // namespace zelto::core
