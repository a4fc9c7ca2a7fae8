/*
 * Fills an account folder with files of chosen sizes and modification times, runs cache_evict with
 * a budget and compares both its answer and what is left on disk. Most situations are rows of one
 * table, replayed by a loop that starts from an empty cache root for each row. Eviction goes by
 * modification time, so the times are set explicitly after the files are written. Links get tests
 * of their own, where files outside the cache must survive.
 */
#include "core/store/file_cache_eviction.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cache_fixture.hpp"

namespace zelto::core {
namespace {

using namespace cache_testing;

// The file name of a finished download: the attachment's id in its written form, to which the rows
// add suffixes.
std::string n(int i) { return id(i).to_string(); }

// Reads as a valid id, but ids are written in lower case, so a path built from the parsed id does
// not name this file where the file system tells case apart.
const std::string upper = "AAAAAAAA-0000-4000-8000-000000000001";

struct FileSpec {
  std::string name;
  std::size_t size;
  std::int64_t modified;  // seconds
  long nanoseconds = 0;
};

struct Case {
  const char* name;
  std::vector<FileSpec> files;
  std::uint64_t budget;
  // The attachment just stored, which must not be evicted. Rows that use id(99) spare nothing, as
  // no file has that id.
  Uuid spare;
  // Attachments still being downloaded; their .part files stay and count towards the total, while
  // other .part files are deleted without counting.
  std::vector<Uuid> in_progress;
  // Compared as a list, so it fixes the order of eviction as well as the choice.
  std::vector<Uuid> evicted;
  std::vector<std::string> gone;  // every other file stays
};

class FileCacheEvictionTest : public CacheTest {};

TEST_F(FileCacheEvictionTest, evicts_oldest_first_until_the_folder_fits_the_budget) {
  // In the row with a running download the total is 10 + 10 + 15 = 35, the ended 500 bytes being
  // left out. Evicting id(1) leaves 25, still over 20, and evicting id(2) leaves 15. In the row
  // with equal times the total is 40 against 30: id(2) has 10 bytes and id(1) has 20, so id(2)
  // goes first and the rest fits exactly.
  const Case cases[] = {
      {"within budget: nothing goes but a stale partial download",
       {{n(1), 10, 100}, {n(2), 10, 200}, {n(3) + ".part", 100, 50}},
       20,
       id(99),
       {},
       {},
       {n(3) + ".part"}},
      {"oldest goes first, with its tag; the total then fits",
       {{n(1), 10, 100}, {n(1) + ".chat", 36, 100}, {n(2), 10, 200}, {n(3), 10, 300}},
       20,
       id(3),
       {},
       {id(1)},
       {n(1), n(1) + ".chat"}},
      {"the attachment just stored is passed over",
       {{n(1), 10, 100}, {n(2), 10, 200}, {n(3), 10, 300}},
       20,
       id(1),
       {},
       {id(2)},
       {n(2)}},
      {"the attachment just stored stays even when it alone is too big",
       {{n(1), 100, 100}},
       10,
       id(1),
       {},
       {},
       {}},
      {"equal times: the smaller first",
       {{n(1), 20, 100}, {n(2), 10, 100}, {n(3), 10, 300}},
       30,
       id(99),
       {},
       {id(2)},
       {n(2)}},
      {"equal times and sizes: the lower id first",
       {{n(2), 10, 100}, {n(1), 10, 100}},
       10,
       id(99),
       {},
       {id(1)},
       {n(1)}},
      {"times compare to the nanosecond",
       {{n(1), 10, 100, 500}, {n(2), 10, 100, 100}},
       10,
       id(99),
       {},
       {id(2)},
       {n(2)}},
      {"a file of the epoch goes before all later ones",
       {{n(1), 10, 100}, {n(2), 10, 0}},
       10,
       id(99),
       {},
       {id(2)},
       {n(2)}},
      {"a running download counts but stays; an ended one goes uncounted",
       {{n(1), 10, 100}, {n(2), 10, 200}, {n(3) + ".part", 15, 50}, {n(4) + ".part", 500, 50}},
       20,
       id(99),
       {id(3)},
       {id(1), id(2)},
       {n(1), n(2), n(4) + ".part"}},
      {"a file that cannot be deleted is passed over and stays out of the answer",
       {{upper, 10, 100}, {n(2), 10, 200}, {n(3), 10, 300}},
       20,
       id(99),
       {},
       {id(2)},
       {n(2)}},
      {"tags, kept copies and other names are neither counted nor touched",
       {{n(1), 10, 100},
        {n(2) + ".chat", 1000, 50},
        {n(3) + ".keep", 1000, 50},
        {"notes.txt", 1000, 50},
        {"junk.part", 1000, 50}},
       10,
       id(99),
       {},
       {},
       {}},
      {"an id written in another form counts, though only the written form is deleted",
       {{"{" + n(1) + "}", 10, 100}, {n(2), 10, 200}},
       10,
       id(99),
       {},
       {id(2)},
       {n(2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Leftovers of the previous row would count towards the total of this one.
    fs::remove_all(cache_.root);
    make_account_dir();
    for (const FileSpec& f : c.files) {
      write_file(account_dir() / f.name, std::string(f.size, 'x'));
      // Must follow the write, which would otherwise leave the current time on the file.
      set_times(account_dir() / f.name, f.modified, f.modified, f.nanoseconds);
    }
    cache_.budget = c.budget;

    EXPECT_EQ(cache_evict(cache_, user_, c.spare, c.in_progress), c.evicted);
    for (const FileSpec& f : c.files) {
      // Files not named in gone are checked too, so a deletion too many fails the row.
      const bool gone = std::find(c.gone.begin(), c.gone.end(), f.name) != c.gone.end();
      EXPECT_EQ(fs::exists(account_dir() / f.name), !gone) << f.name;
    }
  }
}

TEST_F(FileCacheEvictionTest, a_link_is_evicted_itself_and_its_target_left_alone) {
  make_account_dir();
  const fs::path target = outside() / "target";
  write_file(target, std::string(1000, 'x'));
  fs::create_symlink(target, file_path(id(1)));
  // set_times does not follow links, so this dates the link itself and makes it older than id(2).
  set_times(file_path(id(1)), 100, 100);
  write_file(file_path(id(2)), std::string(10, 'x'));
  set_times(file_path(id(2)), 200, 200);
  cache_.budget = 10;

  // Once the link is gone, the 10 bytes of id(2) exactly meet the budget, so nothing more is
  // evicted.
  EXPECT_EQ(cache_evict(cache_, user_, id(99), {}), std::vector<Uuid>{id(1)});
  // is_symlink looks at the link itself, whereas exists would follow it to the target, which is
  // still there.
  EXPECT_FALSE(fs::is_symlink(file_path(id(1))));
  EXPECT_EQ(read_file(target)->size(), 1000u);
  EXPECT_TRUE(fs::exists(file_path(id(2))));
}

TEST_F(FileCacheEvictionTest, an_account_folder_that_is_missing_or_a_link_out_is_left_alone) {
  // With a budget of 0 a single counted byte is too much, so an empty answer below means that the
  // folder's files were not considered.
  cache_.budget = 0;
  EXPECT_TRUE(cache_evict(cache_, user_, id(99), {}).empty());

  fs::create_directories(cache_.root);
  fs::create_directory_symlink(outside(), account_dir());
  write_file(outside() / n(1), "precious");
  // An ended partial download is deleted whatever the budget, so this file would be lost if the
  // link were followed.
  write_file(outside() / (n(2) + ".part"), "precious");
  EXPECT_TRUE(cache_evict(cache_, user_, id(99), {}).empty());
  EXPECT_TRUE(fs::exists(outside() / n(1)));
  EXPECT_TRUE(fs::exists(outside() / (n(2) + ".part")));
}

}  // namespace
}  // namespace zelto::core
