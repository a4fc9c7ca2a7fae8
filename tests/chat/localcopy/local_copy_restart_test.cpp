// The local copy across a restart of the core, on real encrypted databases in a temp folder:
// what was saved shows again before the server is asked; a copy that is damaged, of another
// format or another person's is dropped and the chats start from the server; an empty list or a
// signed-out session writes nothing; the exit's gate decides whether the final write happens.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "core/chat/local_copy/local_copy_build.hpp"
#include "core/chat/local_copy/local_copy_restore.hpp"
#include "core/chat/local_copy/local_copy_save.hpp"
#include "core/store/account_paths.hpp"
#include "core/store/local_copy.hpp"
#include "tests/chat/localcopy/local_copy_fixture.hpp"

namespace zelto::chat {
namespace {

using namespace localcopy_testing;

// The tests fill a chat state by hand, save it through the client into Alice's database, and
// mostly restart and restore it to compare. Order matters: sign_in() comes before a save that is
// to write, and restart() restores the session before the chat restore runs. A long list comes
// back in two steps, first the head and then the rest, and list.restored_head marks the time
// between them. copy_now() shows what the live state would save, stored() what the database holds,
// so the two can be compared.
const core::Uuid team = uuid("16fd2706-8baf-433b-82eb-8c7fada847da");
const core::Uuid duo = uuid("26fd2706-8baf-433b-82eb-8c7fada847db");
const core::Uuid quiet = uuid("36fd2706-8baf-433b-82eb-8c7fada847dc");

// Covers the shapes a copy must carry: duo is newer than team, quiet has no last message and no
// timeline, and team's timeline starts at 10 with more before it. read_receipts is false because a
// fresh state has true, so a lost value shows.
void fill(ChatState& state) {
  state.list.conversations[team] = row(team.to_string(), "2026-12-01T10:00:00Z");
  state.list.conversations[duo] = row(duo.to_string(), "2026-12-02T10:00:00Z");
  state.list.conversations[quiet] = row(quiet.to_string(), std::nullopt);
  core::Conversation details;
  details.id = team;
  details.title = "Team";
  state.list.details[team] = details;
  state.timelines.hold(team) = timeline_of(team, 10, 14, true);
  state.timelines.hold(duo) = timeline_of(duo, 1, 3);
  state.read_receipts = false;
}

// A list longer than the copy's head: 120 rows, `duo` and `team` newest, then the numbered ones
// newest first by their number.
core::Uuid numbered(int i) {
  // Room for 36 characters of UUID text and the closing zero. The number fills the first eight
  // digits, so numbered(7) begins 00000007 and cannot meet the three fixed ids.
  char id[37];
  std::snprintf(id, sizeof id, "%08d-8baf-433b-82eb-8c7fada847da", i);
  return uuid(id);
}
constexpr int long_rows = 120;
void fill_long(ChatState& state) {
  fill(state);
  for (int i = 0; i < long_rows - 3; ++i) {
    char at[32];
    // A larger i is a later second: 0 gives 10:00:00 and 116, the last one, 10:01:56. The November
    // day keeps them all older than team and duo.
    std::snprintf(at, sizeof at, "2026-11-10T10:%02d:%02dZ", i / 60, i % 60);
    state.list.conversations[numbered(i)] = row(numbered(i).to_string(), std::string(at));
  }
}

class LocalCopyRestart : public LocalCopyFixture {
 public:
  core::Me me() {
    auto current = run(core::session_current_me(*session));
    EXPECT_TRUE(current.has_value());
    return current.value_or(core::Me{});
  }
  // What the copy of `client`'s state holds, as the builder makes it now.
  core::Snapshot copy_now() {
    const core::Me person = me();
    return client->chat().with([&](const ChatState& state) {
      // The time comes from the fixture's clock, which no test here advances, so copies built
      // before and after a restart can be compared whole.
      return chat_snapshot_from_state(state, person, clock->now());
    });
  }
  void save() { run(chat_save_local_copy(*client)); }
  std::optional<core::Snapshot> stored() {
    return core::store_load_snapshot(*store, uuid(alice_id), alice_key());
  }
};

TEST_F(LocalCopyRestart, the_chat_state_survives_a_restart_and_shows_before_the_server_answers) {
  sign_in();
  client->chat().with([](ChatState& state) { fill(state); });
  const core::Snapshot saved = copy_now();
  save();

  restart();
  EXPECT_TRUE(std::holds_alternative<core::AuthState::SignedIn>(
      run(core::session_auth_state(*session)).value));
  run(chat_restore_local_copy(*client));

  EXPECT_EQ(copy_now(), saved);
  EXPECT_EQ(client->chat().with([](const ChatState& s) { return s.me_id; }), uuid(alice_id));
  // Restored messages may lag behind the server, so both timelines are marked stale; quiet had
  // none to mark.
  const UuidSet stale = client->chat().with([](const ChatState& s) { return s.timelines.stale(); });
  EXPECT_EQ(stale, (UuidSet{team, duo}));

  EXPECT_TRUE(sink->events().empty()) << "the page's snapshot sends the restored list";
  EXPECT_TRUE(client->local_copy_changed);

  // The pending copy is taken once.
  client->local_copy_changed = false;
  // The flag was cleared just above, so a second restore that touched the state would show.
  EXPECT_FALSE(run(chat_restore_local_copy(*client)));
  EXPECT_EQ(copy_now(), saved);
  EXPECT_FALSE(client->local_copy_changed);
}

void set_body(LocalCopyRestart& t, std::string body);

TEST_F(LocalCopyRestart, a_long_list_restores_its_head_then_the_whole_copy_keeping_changes_since) {
  sign_in();
  client->chat().with([](ChatState& state) { fill_long(state); });
  const core::Snapshot saved = copy_now();
  save();

  restart();
  ASSERT_TRUE(run(chat_restore_local_copy(*client)));
  const std::size_t head_rows =
      client->chat().with([](const ChatState& s) { return s.list.conversations.size(); });
  EXPECT_EQ(head_rows, core::snapshot_head_rows);
  // fill_long() numbers its rows 0 to 116, so these are 116 and 115, the newest after duo and team
  // and therefore within the head.
  const core::Uuid newest = numbered(long_rows - 4);
  const core::Uuid next = numbered(long_rows - 5);
  ASSERT_TRUE(client->chat().with([&](const ChatState& s) {
    return s.list.conversations.contains(newest) && s.list.conversations.contains(next);
  }));

  // Written now, the copy would lose every row still to come: it is not written.
  save();
  EXPECT_EQ(stored(), saved);

  // Between the two reads: a head row changes, another goes, a new chat comes.
  const core::Uuid fresh = uuid("46fd2706-8baf-433b-82eb-8c7fada847dd");
  client->chat().with([&](ChatState& s) {
    s.list.conversations.at(newest).unread_count = 5;
    s.list.conversations.erase(next);
    s.list.conversations[fresh] = row(fresh.to_string(), "2026-12-11T10:00:00Z");
  });

  ASSERT_TRUE(run(chat_restore_local_copy_rest(*client)));
  client->chat().with([&](const ChatState& s) {
    // 120 rows in the copy, less the one erased, plus the new chat, is 120 again.
    EXPECT_EQ(s.list.conversations.size(), static_cast<std::size_t>(long_rows));
    EXPECT_EQ(s.list.conversations.at(newest).unread_count, 5) << "the change stands";
    EXPECT_FALSE(s.list.conversations.contains(next)) << "a chat gone since does not come back";
    EXPECT_TRUE(s.list.conversations.contains(fresh));
    EXPECT_TRUE(s.list.conversations.contains(team));
    EXPECT_TRUE(s.list.details.contains(team));
    EXPECT_FALSE(s.list.restored_head.has_value());
  });
  const UuidSet stale = client->chat().with([](const ChatState& s) { return s.timelines.stale(); });
  EXPECT_EQ(stale, (UuidSet{team, duo}));
  EXPECT_FALSE(run(chat_restore_local_copy_rest(*client))) << "read once";

  // Whole again, the copy is written as the list is now.
  save();
  ASSERT_TRUE(stored().has_value());
  EXPECT_EQ(stored()->conversations.size(), static_cast<std::size_t>(long_rows));
}

TEST_F(LocalCopyRestart, head_rows_still_as_restored_take_the_whole_copys_form) {
  sign_in();
  client->chat().with([](ChatState& state) { fill_long(state); });
  const core::Snapshot saved = copy_now();
  save();

  restart();
  ASSERT_TRUE(run(chat_restore_local_copy(*client)));
  // A head that differs from its copy (as one left by an older build's write would): the whole
  // copy's rows win wherever nothing has changed them since.
  const core::Uuid newest = numbered(long_rows - 4);
  // The same title goes into the live row and into the remembered head, so the two still agree and
  // the row counts as unchanged. Edited in the live list alone, it would count as a change since
  // the restore and stand, as unread_count does in the test above.
  client->chat().with([&](ChatState& s) {
    s.list.conversations.at(newest).title = "stale";
    for (core::ConversationSummary& row : s.list.restored_head->rows) {
      if (row.id == newest) row.title = "stale";
    }
  });
  ASSERT_TRUE(run(chat_restore_local_copy_rest(*client)));
  EXPECT_EQ(copy_now(), saved);
}

TEST_F(LocalCopyRestart, a_whole_copy_that_does_not_read_leaves_the_head_for_the_server) {
  sign_in();
  client->chat().with([](ChatState& state) { fill_long(state); });
  save();

  restart();
  ASSERT_TRUE(run(chat_restore_local_copy(*client)));
  // The head is already in the state; the whole copy is spoiled between the two reads. "{}" is
  // valid JSON with none of the keys a copy needs.
  set_body(*this, "{}");
  EXPECT_FALSE(run(chat_restore_local_copy_rest(*client)));
  client->chat().with([](const ChatState& s) {
    EXPECT_EQ(s.list.conversations.size(), core::snapshot_head_rows);
    EXPECT_FALSE(s.list.restored_head.has_value());
  });
  // The head is stored apart from the whole copy, under its own key in meta, and has to go with
  // it, or the next start could show rows whose whole copy cannot follow.
  EXPECT_EQ(count("SELECT count(*) FROM meta WHERE key = 'local_copy_head'"), 0);
}

TEST_F(LocalCopyRestart, a_list_from_the_server_before_the_restore_drops_the_copy) {
  sign_in();
  client->chat().with([](ChatState& state) { fill(state); });
  save();

  restart();
  const core::ConversationSummary from_server = row(quiet.to_string(), "2026-12-03T10:00:00Z");
  // One row is enough to count as a list already there. It shares its id with a saved row but has
  // a time the saved one lacks, so a mix of the two would be noticed.
  client->chat().with([&](ChatState& state) { state.list.conversations[quiet] = from_server; });
  run(chat_restore_local_copy(*client));
  EXPECT_TRUE(sink->events().empty());
  client->chat().with([&](const ChatState& state) {
    EXPECT_EQ(state.list.conversations.size(), 1u);
    EXPECT_EQ(state.list.conversations.at(quiet), from_server);
    EXPECT_TRUE(state.timelines.empty());
    // A fresh state has true and the copy holds false, so this shows that the copy's settings were
    // not taken over either.
    EXPECT_TRUE(state.read_receipts);
  });

  // Gone, not kept for later.
  client->chat().with([](ChatState& state) { state.list.conversations.clear(); });
  run(chat_restore_local_copy(*client));
  EXPECT_TRUE(sink->events().empty());
}

// A copy the next start must not use; it arranges the damage after a good copy was saved.
struct UnusableCase {
  const char* name;
  std::function<void(LocalCopyRestart&)> damage;
  // GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
  // object's raw bytes.
  friend void PrintTo(const UnusableCase& c, std::ostream* out) { *out << c.name; }
};

// Overwrites the stored body and leaves the row's other columns as they were, so the body alone
// decides how the next read ends. The UPDATE has no WHERE clause and so reaches every row.
void set_body(LocalCopyRestart& t, std::string body) {
  auto done = t.store->with_connection(
      uuid(alice_id), t.alice_key(), [&](base::sqlite::Db& db) -> base::sqlite::SqlResult<void> {
        auto update = db.prepare("UPDATE snapshot SET body = ?1");
        if (!update) return core::fail(std::move(update).error());
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
        update->bind_blob(1, bytes);
        auto step = update->step();
        if (!step) return core::fail(std::move(step).error());
        return {};
      });
  ASSERT_TRUE(done.ok());
}

class UnusableCopy : public LocalCopyRestart, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableCopy, is_dropped_and_the_chats_start_from_the_server) {
  sign_in();
  client->chat().with([](ChatState& state) { fill(state); });
  save();
  ASSERT_TRUE(stored().has_value());
  GetParam().damage(*this);

  restart();
  EXPECT_TRUE(std::holds_alternative<core::AuthState::SignedIn>(
      run(core::session_auth_state(*session)).value))
      << "signed in through the server instead";
  run(chat_restore_local_copy(*client));
  EXPECT_TRUE(sink->events().empty());
  EXPECT_TRUE(client->chat().with([](const ChatState& s) { return s.list.conversations.empty(); }));
  // count() gives -1 when the query fails, so 0 also shows that the database opens and has its
  // table again, even where the file had been overwritten.
  EXPECT_EQ(count("SELECT count(*) FROM snapshot"), 0) << "the unusable row is gone";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableCopy,
    ::testing::Values(UnusableCase{"a_body_that_is_no_copy",
                                   [](LocalCopyRestart& t) {
                                     set_body(t, "{\"version\":2,\"me\":");
                                   }},
                      UnusableCase{"a_body_without_a_required_key",
                                   [](LocalCopyRestart& t) {
                                     auto copy = *t.stored();
                                     std::string body = core::snapshot_write(copy);
                                     const auto at = body.find("\"checked_at\"");
                                     // Both names are 12 characters with their quotes, so the rest
                                     // of the text is untouched and still parses; just the one key
                                     // is missing.
                                     body.replace(at, 12, "\"checked_af\"");
                                     set_body(t, body);
                                   }},
                      UnusableCase{"another_persons_copy",
                                   [](LocalCopyRestart& t) {
                                     auto copy = *t.stored();
                                     // The body is well formed and lies in Alice's own database;
                                     // the id inside is what tells that it is Bob's.
                                     copy.me.id = uuid(bob_id);
                                     set_body(t, core::snapshot_write(copy));
                                   }},
                      UnusableCase{"a_row_of_another_format",
                                   [](LocalCopyRestart& t) {
                                     auto done = t.store->with_connection(
                                         uuid(alice_id), t.alice_key(), [](base::sqlite::Db& db) {
                                           // The version column alone changes; the body would
                                           // still read, so the refusal has to come from the
                                           // column.
                                           return db.exec("UPDATE snapshot SET version = 1");
                                         });
                                     ASSERT_TRUE(done.ok());
                                   }},
                      UnusableCase{"a_database_file_that_is_not_a_database",
                                   [](LocalCopyRestart& t) {
                                     // The store's connection is closed before its file is
                                     // overwritten, so it does not go on working over replaced
                                     // bytes.
                                     t.store->close_for_user(uuid(alice_id));
                                     const auto path =
                                         core::store_db_path(t.store->root(), uuid(alice_id));
                                     // The temporary stream closes at the end of this statement,
                                     // so the bytes are in the file before restart() opens it.
                                     std::ofstream(path, std::ios::binary | std::ios::trunc)
                                         << std::string(4096, 'x');
                                   }}),
    [](const ::testing::TestParamInfo<UnusableCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(LocalCopyRestart, an_empty_list_never_replaces_the_copy) {
  sign_in();
  client->chat().with([](ChatState& state) { fill(state); });
  save();
  const auto first = stored();
  ASSERT_TRUE(first.has_value());

  client->chat().with([](ChatState& state) { state = ChatState{}; });
  save();
  EXPECT_EQ(stored(), first);
}

TEST_F(LocalCopyRestart, nothing_is_written_while_nobody_is_signed_in) {
  client->chat().with([](ChatState& state) { fill(state); });
  save();
  EXPECT_EQ(blocking_jobs, 0);
  std::error_code ignored;
  EXPECT_FALSE(std::filesystem::exists(store->root(), ignored));
}

// A gate with a fixed answer that counts how often it is asked. The count is atomic, so it stays
// correct if begin() is called on another thread than the test's.
class ScriptedGate final : public core::LocalCopyWriteGate {
 public:
  explicit ScriptedGate(bool allow) : allow_(allow) {}
  bool begin() override {
    ++asked;
    return allow_;
  }
  std::atomic<int> asked{0};

 private:
  bool allow_;
};

TEST_F(LocalCopyRestart, the_final_write_happens_only_when_its_gate_allows_it) {
  sign_in();
  client->chat().with([](ChatState& state) { fill(state); });
  // Refusal has to come first: after an allowed write stored() would already have a value, and the
  // refused round could not be told apart.
  for (const bool allow : {false, true}) {
    auto gate = std::make_shared<ScriptedGate>(allow);
    run(chat_save_local_copy(*client, gate));
    EXPECT_EQ(gate->asked, 1) << allow;
    EXPECT_EQ(stored().has_value(), allow) << allow;
  }
  EXPECT_EQ(stored()->conversations.size(), 3u);
}

TEST_F(LocalCopyRestart, a_gate_is_not_asked_when_there_is_nothing_to_write) {
  // One gate serves both saves, so the final count of 0 speaks for the signed-out one and the
  // empty-list one together.
  auto gate = std::make_shared<ScriptedGate>(true);
  client->chat().with([](ChatState& state) { fill(state); });
  run(chat_save_local_copy(*client, gate));  // signed out
  sign_in();
  client->chat().with([](ChatState& state) { state = ChatState{}; });
  run(chat_save_local_copy(*client, gate));  // empty list
  EXPECT_EQ(gate->asked, 0);
}

}  // namespace
}  // namespace zelto::chat
