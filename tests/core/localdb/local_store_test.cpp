// The one shared connection: reuse, switching between accounts and keys, closing, and the removal
// of an account's files, which never reaches outside the account folder.

#include "core/store/local_store.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/store/account_paths.hpp"
#include "temp_folder.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::core {
namespace {

namespace fs = std::filesystem;
using localdb_testing::TempFolder;

// Hands small SQL functions to with_connection, which opens or reuses the database for the given
// account and key, and judges from outside whether the connection was kept: by its handle address,
// or by whether a removed file comes back. The deletion tests fill an account folder with tiny
// files, folders and links and compare the sorted names that remain. Erasing and the check for an
// end-to-end database are tested both as methods and as free functions. The final test compares
// computed paths and touches no disk.
const Uuid user_a = *Uuid::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
const Uuid user_b = *Uuid::parse("7c9e6679-7425-40de-944b-e07fc1f90ae7");

std::array<std::uint8_t, 32> key_of(std::uint8_t value) {
  std::array<std::uint8_t, 32> key{};
  key.fill(value);
  return key;
}

// Makes missing parent folders first, so a test can name a file deep in an account folder that
// does not exist yet.
void touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

// Directory iteration has no fixed order, so the names are sorted and can be compared with a
// literal list. Subfolders are listed by name and not entered.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The connection identity, to see whether an operation reused the open connection.
base::sqlite::SqlResult<const void*> connection_of(base::sqlite::Db& db) {
  // The pointer serves as an identity to compare and is not dereferenced by the tests.
  return static_cast<const void*>(db.raw());
}

// Passes errors on in its result and makes no test checks itself, so the caller of with_connection
// decides whether a failure was expected.
base::sqlite::SqlResult<std::int64_t> count_messages(base::sqlite::Db& db) {
  auto statement = db.prepare("SELECT count(*) FROM e2e_message");
  if (!statement) return fail(std::move(statement).error());
  auto row = statement->step();
  if (!row) return fail(std::move(row).error());
  return statement->column_int(0);
}

class LocalStoreTest : public ::testing::Test {
 protected:
  // The order matters: the store is built from temp, and folder_a asks the store for its root.
  TempFolder temp;
  LocalStore store{account_root(temp.path())};
  fs::path folder_a = account_dir(store.root(), user_a);
};

TEST_F(LocalStoreTest, reuses_the_connection_for_the_same_account_and_key_and_switches_otherwise) {
  auto first = store.with_connection(user_a, key_of(1), connection_of);
  ASSERT_TRUE(first) << first.error().text;
  auto again = store.with_connection(user_a, key_of(1), connection_of);
  ASSERT_TRUE(again);
  EXPECT_EQ(*first, *again);

  // Another account closes A's connection; each opening removes the older local-copy file.
  touch(store_legacy_path(store.root(), user_a));
  // The detour through B is needed: asking for A again straight away would reuse the open
  // connection, and no opening would take place to remove the file.
  ASSERT_TRUE(store.with_connection(user_b, key_of(1), connection_of));
  ASSERT_TRUE(store.with_connection(user_a, key_of(1), connection_of));
  EXPECT_FALSE(fs::exists(store_legacy_path(store.root(), user_a)));

  // A copy shares the slot.
  LocalStore copy = store;
  // The results are compared while the connection stays open, and two connections open at once
  // cannot have the same address, so equal pointers mean one shared connection.
  auto shared = copy.with_connection(user_a, key_of(1), connection_of);
  auto original = store.with_connection(user_a, key_of(1), connection_of);
  EXPECT_EQ(*shared, *original);
}

TEST_F(LocalStoreTest, a_failing_work_keeps_the_connection_and_reports_an_sqlite_error) {
  auto before = store.with_connection(user_a, key_of(1), connection_of);
  // The statement's own error has to come out as kind sqlite with the common text prefix. It says
  // nothing against the file, so the connection is kept.
  auto broken = store.with_connection(user_a, key_of(1), [](base::sqlite::Db& db) {
    return db.exec("SELECT * FROM no_such_table");
  });
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().kind, LocalStoreError::Kind::sqlite);
  EXPECT_TRUE(broken.error().text.starts_with("local database: "));
  auto after = store.with_connection(user_a, key_of(1), connection_of);
  EXPECT_EQ(*before, *after);
}

TEST_F(LocalStoreTest, another_key_sets_the_database_aside_and_the_next_operation_starts_empty) {
  ASSERT_TRUE(store.with_connection(user_a, key_of(1), [](base::sqlite::Db& db) {
    return db.exec(
        "INSERT INTO e2e_message (id, conversation_id, seq, sender, created_at_ms) "
        "VALUES ('m', 'c', 1, 's', 1)");
  }));
  // The store still holds A's connection for key 1. Had it been reused for key 2, the count would
  // come back as 1 instead of an error, so the key must be part of the comparison.
  auto wrong = store.with_connection(user_a, key_of(2), count_messages);
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().kind, LocalStoreError::Kind::moved_aside);
  // The same call with the same key now succeeds, because the refused file no longer occupies the
  // path.
  auto fresh = store.with_connection(user_a, key_of(2), count_messages);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(*fresh, 0);
  EXPECT_TRUE(fs::exists(folder_a / "state.db.aside"));
}

TEST_F(LocalStoreTest, closing_for_another_account_leaves_the_open_connection) {
  auto open = store.with_connection(user_a, key_of(1), connection_of);
  // Closing is by account: B does not own the open connection, so the call must leave it alone.
  store.close_for_user(user_b);
  EXPECT_EQ(*store.with_connection(user_a, key_of(1), connection_of), *open);
  store.close_for_user(user_a);
  // Reopened: SQLite may hand out the same address, so look at the file instead.
  fs::remove(store_db_path(store.root(), user_a));
  ASSERT_TRUE(store.with_connection(user_a, key_of(1), connection_of));
  EXPECT_TRUE(fs::exists(store_db_path(store.root(), user_a)));
}

TEST_F(LocalStoreTest, deleting_the_account_folder_keeps_only_the_end_to_end_state) {
  ASSERT_TRUE(store.with_connection(user_a, key_of(1), connection_of));
  // "e2e" and the folder "e2e-files" begin like the files to keep but must go, so a match on the
  // prefix "e2e" alone would keep too much.
  for (std::string_view name :
       {"e2e.db", "e2e.db-journal", "e2e", "state.db.aside", "3b241101-e2bb-4255-8caf-4136c566a962",
        "3b241101-e2bb-4255-8caf-4136c566a962.chat"}) {
    touch(folder_a / name);
  }
  touch(folder_a / "e2e-files" / "photo");
  store.delete_account_dir(user_a);
  EXPECT_EQ(names_in(folder_a), (std::vector<std::string>{"e2e.db", "e2e.db-journal"}));

  // With the end-to-end database gone, nothing in the folder is worth keeping, and the second call
  // must remove the folder itself.
  fs::remove(folder_a / "e2e.db");
  fs::remove(folder_a / "e2e.db-journal");
  touch(folder_a / "state.db");
  store.delete_account_dir(user_a);
  EXPECT_FALSE(fs::exists(folder_a));

  store.delete_account_dir(user_b);  // no folder: nothing happens
  EXPECT_FALSE(fs::exists(account_dir(store.root(), user_b)));
}

TEST_F(LocalStoreTest, deleting_never_follows_a_symbolic_link_out_of_the_account_folder) {
  const fs::path outside = temp.path() / "outside";
  touch(outside / "precious");
  touch(folder_a / "state.db");
  // One link takes the name of the folder for decrypted files, the other an arbitrary name, so
  // both a deletion by known name and a general sweep meet a link to a folder.
  fs::create_directory_symlink(outside, folder_a / "e2e-files");
  fs::create_directory_symlink(outside, folder_a / "cached");
  store.delete_account_data(user_a);
  store.delete_account_dir(user_a);
  // The links go and their target stays: a recursive delete that followed one would have taken
  // this file along.
  EXPECT_TRUE(fs::exists(outside / "precious"));
  EXPECT_FALSE(fs::exists(folder_a));

  // An account folder that is itself a link is left alone.
  fs::create_directories(store.root());
  // The link can take this name because the check above showed that the folder is gone.
  fs::create_directory_symlink(outside, folder_a);
  store.delete_account_dir(user_a);
  store.delete_account_data(user_a);
  EXPECT_TRUE(fs::exists(outside / "precious"));
}

TEST_F(LocalStoreTest, erasing_the_account_data_removes_databases_copies_and_decrypted_files) {
  ASSERT_TRUE(store.with_connection(user_a, key_of(1), connection_of));
  for (std::string_view name :
       {"state.db-journal", "state.db.aside", "state.db.aside-journal", "e2e.db", "e2e.db-wal",
        "state.qzc", "3b241101-e2bb-4255-8caf-4136c566a962"}) {
    touch(folder_a / name);
  }
  touch(folder_a / "e2e-files" / "photo");
  EXPECT_TRUE(store.has_e2e_db(user_a));
  // Unlike delete_account_dir, this also removes e2e.db and its companions, so has_e2e_db changes
  // from true to false.
  store.delete_account_data(user_a);
  // The cached downloads are the file cache's to sweep.
  EXPECT_EQ(names_in(folder_a), (std::vector<std::string>{"3b241101-e2bb-4255-8caf-4136c566a962"}));
  EXPECT_FALSE(store.has_e2e_db(user_a));
  EXPECT_FALSE(store.has_e2e_db(user_b));
}

TEST_F(LocalStoreTest, erasing_goes_on_past_a_failing_item_and_warns_for_that_item_alone) {
  auto& capture = testing_support::LogCapture::get();
  // Empties the capture, so the text taken later holds just what this test caused.
  capture.take();
  // touch makes "state.db" a folder with a file in it, which a plain, non-recursive remove refuses
  // to delete.
  touch(folder_a / "state.db" / "inside");  // a folder: cannot be removed as a database file
  touch(folder_a / "e2e-files");            // a file: not the decrypted files' folder
  // The first three can be deleted and must be gone even though other items fail. The lock file is
  // not part of the account data and stays.
  for (std::string_view name : {"e2e.db", "e2e.db-shm", "state.qzc", "engine.lock"}) {
    touch(folder_a / name);
  }
  store_delete_account_data(store, user_a);
  EXPECT_EQ(names_in(folder_a), (std::vector<std::string>{"e2e-files", "engine.lock", "state.db"}));
  // The log is checked only where the capture is in place; the names left in the folder are
  // checked either way.
  if (capture.installed()) {
    const std::string logged = capture.take();
    EXPECT_NE(logged.find("could not delete the local database"), std::string::npos) << logged;
    EXPECT_NE(logged.find("could not delete decrypted files"), std::string::npos) << logged;
    // The keys and the local copy were deleted without trouble, so a warning about them would be
    // false.
    EXPECT_EQ(logged.find("could not delete the encryption keys"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("could not delete the local copy"), std::string::npos) << logged;
  }

  // No folder at all: nothing to say and nothing made.
  store_delete_account_data(store, user_b);
  EXPECT_FALSE(fs::exists(account_dir(store.root(), user_b)));
  if (capture.installed()) {
    EXPECT_EQ(capture.take(), "");
  }
}

TEST_F(LocalStoreTest, erasing_closes_this_accounts_connection_and_leaves_anothers_open) {
  auto open_b = store.with_connection(user_b, key_of(1), connection_of);
  ASSERT_TRUE(open_b);
  store_delete_account_data(store, user_a);
  // An unchanged handle shows that erasing A did not close the connection, which at this moment
  // belongs to B.
  EXPECT_EQ(*store.with_connection(user_b, key_of(1), connection_of), *open_b);

  ASSERT_TRUE(store.with_connection(user_a, key_of(1), connection_of));
  store_delete_account_data(store, user_a);
  EXPECT_FALSE(fs::exists(store_db_path(store.root(), user_a)));
  // A connection kept open on the removed file would be reused and make no new file.
  ASSERT_TRUE(store.with_connection(user_a, key_of(1), connection_of));
  EXPECT_TRUE(fs::exists(store_db_path(store.root(), user_a)));
}

TEST_F(LocalStoreTest, an_end_to_end_database_counts_when_its_metadata_can_be_read) {
  // The make functions capture nothing, so they convert to plain function pointers and the cases
  // fit in a constant array.
  struct Case {
    const char* what;
    void (*make)(const fs::path& folder);
    bool has;
  };
  const Case cases[] = {
      {"missing", [](const fs::path& folder) { fs::create_directories(folder); }, false},
      {"a file", [](const fs::path& folder) { touch(folder / "e2e.db"); }, true},
      {"a link to a file",
       [](const fs::path& folder) {
         touch(folder / "keys");
         fs::create_symlink(folder / "keys", folder / "e2e.db");
       },
       true},
      {"a dangling link",
       [](const fs::path& folder) {
         fs::create_directories(folder);
         // The link itself exists but its target does not. The check follows links, so this counts
         // as no database, while a link to a real file counts as one.
         fs::create_symlink(folder / "gone", folder / "e2e.db");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without the folder, so no e2e.db from the case before can decide the
    // result.
    fs::remove_all(folder_a);
    c.make(folder_a);
    // The free function needs just the root and the method uses the store; both must give the same
    // answer.
    EXPECT_EQ(store_has_e2e_db(store.root(), user_a), c.has);
    EXPECT_EQ(store.has_e2e_db(user_a), c.has);
  }
  EXPECT_FALSE(store_has_e2e_db(store.root(), user_b)) << "no account folder";
}

TEST_F(LocalStoreTest, operations_from_several_threads_run_one_at_a_time_on_one_connection) {
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  std::atomic<int> failures{0};
  // Each thread works for its own account, so the shared slot has to switch between databases
  // while both compete for it. Four rounds each make eight operations, and all must succeed.
  auto worker = [&](const Uuid& user) {
    for (int round = 0; round < 4; ++round) {
      auto done = store.with_connection(user, key_of(1), [&](base::sqlite::Db& db) {
        // fetch_add returns the value from before the call: 0 when nobody else is inside, 1 when
        // the other thread is, which counts as an overlap.
        if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
        // A random id per insert keeps the rows distinct, so a failure points to the connection
        // and not to a repeated id.
        auto result = db.exec(
            "INSERT INTO e2e_cleared (conversation_id, seq) VALUES "
            "(lower(hex(randomblob(16))), 1)");
        // Counted down while the work is still running, before the store lets the next operation
        // in; doing it after with_connection returns could report an overlap that never happened.
        inside.fetch_sub(1);
        return result;
      });
      if (!done) failures.fetch_add(1);
    }
  };
  std::thread a(worker, user_a);
  std::thread b(worker, user_b);
  // Both threads use the store and the counters by reference, so they must have ended before the
  // counters are read and the test returns.
  a.join();
  b.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(failures.load(), 0);
}

TEST(AccountPaths, every_path_of_an_account_lies_in_its_folder_under_the_data_folder) {
  const fs::path root = account_root("/data/duv.ed.oridera");
  // The ids are given in capitals, one without hyphens and one in braces, while the paths expect
  // lower case with hyphens. One account thus has one folder, however its id was written.
  const Uuid user = *Uuid::parse("0F8FAD5BD9CB469FA16570867728950E");
  const Uuid attachment = *Uuid::parse("{3B241101-E2BB-4255-8CAF-4136C566A962}");
  const fs::path folder = "/data/duv.ed.oridera/files/0f8fad5b-d9cb-469f-a165-70867728950e";
  const std::string file = "3b241101-e2bb-4255-8caf-4136c566a962";
  EXPECT_EQ(account_dir(root, user), folder);
  // The file cache and the databases share one folder per account, which is why the deletion rules
  // have to tell their files apart by name.
  EXPECT_EQ(cache_account_dir(root, user), folder);
  EXPECT_EQ(store_db_path(root, user), folder / "state.db");
  EXPECT_EQ(store_legacy_path(root, user), folder / "state.qzc");
  EXPECT_EQ(cache_file_path(root, user, attachment), folder / file);
  EXPECT_EQ(cache_chat_tag_path(root, user, attachment), folder / (file + ".chat"));
  EXPECT_EQ(cache_part_path(root, user, attachment), folder / (file + ".part"));
}

}  // namespace
}  // namespace zelto::core
