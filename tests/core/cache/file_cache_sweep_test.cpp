#include "core/store/file_cache_sweep.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cache_fixture.hpp"

namespace zelto::core {
namespace {

using namespace cache_testing;

class FileCacheSweepTest : public CacheTest {
 protected:
  // Things elsewhere on the disk that links in the cache point to; a sweep must leave them.
  void plant_outside() {
    fs::create_directories(outside() / "folder");
    write_file(outside() / "folder" / "inner", "precious");
    write_file(outside() / "file", "precious");
  }
  void expect_outside_intact() {
    EXPECT_EQ(read_file(outside() / "folder" / "inner"), "precious");
    EXPECT_EQ(read_file(outside() / "file"), "precious");
  }
};

TEST_F(FileCacheSweepTest, sweep_keeps_the_kept_accounts_and_removes_everything_else) {
  plant_outside();
  const Uuid kept = id(1);
  const Uuid signed_in = id(2);
  const Uuid gone = id(3);
  for (const Uuid& user : {kept, signed_in, gone}) {
    fs::create_directories(account_dir(user) / "nested");
    write_file(file_path(user, id(10)), "data");
    write_file(account_dir(user) / "nested" / "deep", "data");
  }
  // Links inside a swept folder are removed, never followed.
  fs::create_directory_symlink(outside() / "folder", account_dir(gone) / "link-to-folder");
  fs::create_symlink(outside() / "file", account_dir(gone) / "link-to-file");
  // In the root: a stray file, links out, and a kept account's id in upper case.
  write_file(cache_.root / "stray", "x");
  fs::create_directory_symlink(outside() / "folder", cache_.root / "link-to-folder");
  fs::create_symlink(outside() / "file", cache_.root / "link-to-file");
  const fs::path upper = cache_.root / "00000000-0000-4000-8000-00000000000A";
  fs::create_directories(upper);
  write_file(upper / "x", "data");

  cache_sweep_accounts(cache_, {kept, signed_in});

  EXPECT_EQ(read_file(file_path(kept, id(10))), "data");
  EXPECT_EQ(read_file(account_dir(kept) / "nested" / "deep"), "data");
  EXPECT_EQ(read_file(file_path(signed_in, id(10))), "data");
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(cache_.root)) left.push_back(entry.path());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<fs::path>{account_dir(kept), account_dir(signed_in)}));
  expect_outside_intact();
}

TEST_F(FileCacheSweepTest, sweep_of_a_missing_root_or_with_nothing_kept) {
  cache_sweep_accounts(cache_, {id(1)});
  EXPECT_FALSE(fs::exists(cache_.root));

  fs::create_directories(account_dir(id(1)));
  cache_sweep_accounts(cache_, {});
  EXPECT_TRUE(fs::exists(cache_.root));
  EXPECT_TRUE(fs::is_empty(cache_.root));
}

TEST_F(FileCacheSweepTest, remove_account_deletes_one_folder_and_follows_no_link) {
  plant_outside();
  fs::create_directories(account_dir(id(1)) / "nested");
  write_file(file_path(id(1), id(10)), "data");
  fs::create_directory_symlink(outside() / "folder", account_dir(id(1)) / "nested" / "link");
  fs::create_directories(account_dir(id(2)));

  cache_remove_account(cache_, id(1));
  EXPECT_FALSE(fs::exists(account_dir(id(1))));
  EXPECT_TRUE(fs::exists(account_dir(id(2))));

  // An account folder that is itself a link: the link goes, its target stays.
  fs::create_directory_symlink(outside() / "folder", account_dir(id(3)));
  cache_remove_account(cache_, id(3));
  EXPECT_FALSE(fs::is_symlink(account_dir(id(3))));
  cache_remove_account(cache_, id(4));  // missing: nothing to do
  expect_outside_intact();
}

}  // namespace
}  // namespace zelto::core
