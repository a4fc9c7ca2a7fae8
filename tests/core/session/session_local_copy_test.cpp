// Writing the local copy through the session, into real databases in a temp folder: only the
// signed-in person's copy is written, a sign-out that overtakes the write leaves nothing behind,
// and failures end in a log line, never in an error of the caller.

#include "core/session/session_local_copy.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "core/session/session_end.hpp"
#include "core/session/sign_in.hpp"
#include "core/store/account_paths.hpp"
#include "core/store/local_store.hpp"
#include "tests/core/localdb/temp_folder.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::core {
namespace {

namespace asio = boost::asio;
using namespace session_testing;
using testing_support::LogCapture;

Snapshot copy_of(const std::string& user, const std::string& username) {
  // One chat id links the summary, the message and the timeline, so the copy is consistent in
  // itself.
  const Uuid chat = uuid("16fd2706-8baf-433b-82eb-8c7fada847da");
  Snapshot copy;
  copy.me.id = uuid(user);
  copy.me.username = username;
  copy.me.display_name = "Test Person";
  ConversationSummary summary;
  summary.id = chat;
  summary.title = "Team";
  summary.unread_count = 2;
  copy.conversations.push_back(summary);
  Message message;
  message.id = uuid("7c9e6679-7425-40de-944b-e07fc1f90ae7");
  message.conversation_id = chat;
  message.seq = 4;
  message.sender_id = uuid(user);
  message.body = "hello";
  message.created_at = "2026-12-01T10:00:00Z";
  copy.timelines.push_back(CachedTimeline{chat, {message}, true});
  // The builder's values; the write replaces both with the session's.
  copy.checked_at = 5;
  copy.max_offline_secs = 0;
  copy.read_receipts = false;
  return copy;
}

// Separate from SessionTest because it needs a real LocalStore behind the session and its own
// run_blocking hook. The members are public so that the DroppedCase functions, which receive the
// fixture by reference, can reach them.
class WriteLocalCopyTest : public testing::Test {
 public:
  void SetUp() override {
    fake::install_auth_model(server, model);
    server.start();
    auto base = config_check_server_url(server.base_url());
    ASSERT_TRUE(base.ok());
    auto api = api_client_new(runtime.executor(), *base, "0.5.0", server.ca_pem());
    ASSERT_TRUE(api.ok());
    AccountSessionParts parts;
    parts.api = std::move(api).value();
    parts.keychain = keychain;
    parts.device = DeviceContext{folder.path() / "device.json", "Desk", "0.5.0"};
    parts.store = std::make_shared<LocalStoreAccountFiles>(store);
    parts.clock = std::make_shared<ManualClock>();
    parts.random = std::make_shared<base::SeededRandom>(7);
    // The session sends its database work through this hook, which lets a test count the jobs and
    // slip something in before one. The lambda holds a pointer to the fixture, so the session must
    // not outlive it.
    parts.run_blocking = [this](std::function<void()> job) { return on_pool(std::move(job)); };
    session = std::make_unique<AccountSession>(runtime.executor(), std::move(parts));
  }

  // The runtime's pool, after `before_job` (which may await: a sign-out that overtakes the
  // write runs there).
  asio::awaitable<void> on_pool(std::function<void()> job) {
    // Counted before the hook runs, so a job whose hook throws is counted as well.
    ++jobs;
    if (before_job) {
      auto before = before_job();
      co_await std::move(before);
    }
    // The job is handed to the pool after the hook has finished completely, so a sign-out run
    // there is over before the write starts.
    auto waiting = runtime.run_blocking(std::move(job));
    co_await std::move(waiting);
  }

  template <class T>
  T run(asio::awaitable<T> operation) {
    if constexpr (std::is_void_v<T>) {
      asio::co_spawn(runtime.executor(), std::move(operation), asio::use_future).get();
    } else {
      std::optional<T> result;
      asio::co_spawn(runtime.executor(), keep(std::move(operation), result), asio::use_future)
          .get();
      return std::move(*result);
    }
  }

  // With a code or must_change the answer is still ok, but the session stops in a state other than
  // SignedIn. The dropped-copy cases rely on this.
  void sign_in(std::optional<std::string> code = std::nullopt, bool must_change = false) {
    model.add_account({alice_id, "alice", "alice@example.com", "pw", std::move(code), must_change});
    ASSERT_TRUE(run(auth_sign_in(*session, "alice", base::SecretString("pw"))).ok());
  }
  // Takes a const reference and moves a duplicate into the session, so the test can still compare
  // its own copy afterwards. The operation returns nothing; success shows in the database and
  // failure in the log.
  void write(const Snapshot& copy) {
    Snapshot taken = copy;
    run(session_write_local_copy(*session, std::move(taken)));
  }
  // Opens the database with the key from the stored item. Item and key are dereferenced unchecked,
  // so call this while alice's sign-in is still stored.
  std::optional<Snapshot> load_alice() {
    return store_load_snapshot(store, uuid(alice_id), keychain->item->key->view());
  }
  // Looks at the disk rather than through the store, so the check cannot create the database it is
  // looking for.
  bool has_db(const std::string& user) const {
    return std::filesystem::exists(account_dir(store.root(), uuid(user)) / "state.db");
  }

  Runtime runtime{2, 1};
  fake::AuthModel model;
  fake::FakeServer server;
  localdb_testing::TempFolder folder;
  LocalStore store{folder.path() / "accounts"};  // shares its connection with the session's
  std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
  // Empty by default, in which case a job goes straight to the pool.
  std::function<asio::awaitable<void>()> before_job;
  int jobs = 0;
  // Declared last and so destroyed first, while the store, the runtime and the hook it uses still
  // exist.
  std::unique_ptr<AccountSession> session;
};

TEST_F(WriteLocalCopyTest, written_copy_reads_back_with_the_sessions_contact_and_limit) {
  sign_in();
  // Set by hand so that the stored values are known: 1'797'000'123 must replace the builder's 5,
  // and 86'400 its 0.
  session->last_contact = 1'797'000'123;
  session->max_offline_secs = 86'400;
  const Snapshot copy = copy_of(alice_id, "alice");
  write(copy);

  Snapshot expected = copy;
  expected.checked_at = 1'797'000'123;
  expected.max_offline_secs = 86'400;
  const auto loaded = load_alice();
  ASSERT_TRUE(loaded);
  // Compares the whole snapshot, so everything apart from those two fields must come back
  // unchanged, including read_receipts set to false.
  EXPECT_EQ(*loaded, expected);
  EXPECT_EQ(jobs, 1);
}

TEST_F(WriteLocalCopyTest, second_of_two_writes_is_the_one_kept) {
  sign_in();
  write(copy_of(alice_id, "first"));
  write(copy_of(alice_id, "second"));
  const auto loaded = load_alice();
  ASSERT_TRUE(loaded);
  // The user names differ between the writes, which shows that the later copy replaced the earlier
  // one.
  EXPECT_EQ(loaded->me.username, "second");
}

TEST_F(WriteLocalCopyTest, sign_out_between_the_request_and_the_write_leaves_no_database) {
  sign_in();
  // Creates a real database first, so the sign-out has something to erase and the final check
  // means something.
  write(copy_of(alice_id, "first"));
  ASSERT_TRUE(has_db(alice_id));
  // Runs once the write has noted the clean-up count and released the session lock; a write
  // still holding the lock would never get here.
  before_job = [this]() -> asio::awaitable<void> {
    // Erases the account while the second write is waiting for its turn, so the write resumes
    // after its account is gone.
    auto answer = co_await session_sign_out(*session, true);
    EXPECT_TRUE(answer.ok());
  };
  write(copy_of(alice_id, "late"));

  // The first write counts one job and the late one the second. The late copy therefore did reach
  // the pool, and was dropped there rather than turned away early.
  EXPECT_EQ(jobs, 2);
  EXPECT_EQ(run(session_auth_state(*session)), AuthState::signed_out());
  EXPECT_FALSE(has_db(alice_id)) << "the erased account was written again";
}

TEST_F(WriteLocalCopyTest, failures_end_in_a_log_line) {
  auto& capture = LogCapture::get();
  if (!capture.installed()) GTEST_SKIP() << "another logger is installed";
  sign_in();
  // Empties the capture, so lines from the sign-in cannot satisfy or disturb the searches below.
  capture.take();

  // A file where the account folder belongs: the database cannot be opened.
  std::filesystem::create_directories(store.root());
  { std::ofstream(account_dir(store.root(), uuid(alice_id))) << "x"; }
  write(copy_of(alice_id, "alice"));
  std::string log = capture.take();
  EXPECT_NE(log.find("could not write the local copy"), std::string::npos) << log;
  EXPECT_NE(log.find("error="), std::string::npos) << log;

  // The co_return is not reached, but it makes this lambda a coroutine. The exception then
  // surfaces when the hook is awaited; without it the call itself would throw. This failure comes
  // before the job runs, and so it has a different message from the database error above.
  before_job = []() -> asio::awaitable<void> {
    throw std::runtime_error("pool gone");
    co_return;
  };
  write(copy_of(alice_id, "alice"));
  log = capture.take();
  EXPECT_NE(log.find("writing the local copy stopped"), std::string::npos) << log;
}

// A copy asked for while the session is not signed in as the copy's person.
struct DroppedCase {
  // Becomes part of the test's name, so it may contain only letters, digits and underscores.
  const char* name;
  std::function<void(WriteLocalCopyTest&)> arrange;
  std::string copy_user;

  // Gives GoogleTest a readable value for its messages in place of the raw bytes of the struct.
  friend void PrintTo(const DroppedCase& c, std::ostream* out) { *out << c.name; }
};

class DroppedCopyTest : public WriteLocalCopyTest,
                        public testing::WithParamInterface<DroppedCase> {};

TEST_P(DroppedCopyTest, nothing_is_written_and_nothing_logged) {
  auto& capture = LogCapture::get();
  GetParam().arrange(*this);
  // Discards what the arrangement logged, since a sign-in or sign-out may write lines of its own.
  capture.take();
  write(copy_of(GetParam().copy_user, "someone"));

  // Zero jobs means the copy was refused before the hop to the pool, unlike the overtaken write,
  // which is dropped inside its job.
  EXPECT_EQ(jobs, 0);
  EXPECT_FALSE(has_db(alice_id));
  EXPECT_FALSE(has_db(bob_id));
  // Both failure messages contain these two words, so one search covers them: dropping a copy is
  // normal and not reported.
  EXPECT_EQ(capture.take().find("local copy"), std::string::npos);
}

// The cases cover a session with no account, one that belongs to someone else, the two states
// between password and full sign-in, and one that was signed in earlier. Alice's copy is used
// throughout except where the mismatch of persons is the point.
INSTANTIATE_TEST_SUITE_P(
    Session, DroppedCopyTest,
    testing::Values(
        DroppedCase{"signed_out", [](WriteLocalCopyTest&) {}, alice_id},
        DroppedCase{"another_persons_copy", [](WriteLocalCopyTest& t) { t.sign_in(); }, bob_id},
        DroppedCase{"waiting_for_the_code", [](WriteLocalCopyTest& t) { t.sign_in("123456"); },
                    alice_id},
        DroppedCase{"must_change_password",
                    [](WriteLocalCopyTest& t) { t.sign_in(std::nullopt, true); }, alice_id},
        DroppedCase{"after_sign_out",
                    [](WriteLocalCopyTest& t) {
                      t.sign_in();
                      // A failing ASSERT leaves just this lambda, so the test body would still go
                      // on to its own checks.
                      ASSERT_TRUE(t.run(session_sign_out(*t.session, false)).ok());
                    },
                    alice_id}),
    [](const testing::TestParamInfo<DroppedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelto::core
