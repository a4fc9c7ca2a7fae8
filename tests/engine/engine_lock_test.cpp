// The engine lock across processes: real child processes hold "engine.lock" while this one
// waits, a program started while the lock is held keeps none of it, and a sign-out while the
// lock is in use empties the slot for the next user.

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>

#include "core/session/session_end.hpp"
#include "tests/engine/engine_fixture.hpp"

extern char** environ;

namespace zelto::e2e {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;

// A manual clock that records every sleep asked of it, so a test can wait for the next one.
class RecordingClock final : public core::Clock {
 public:
  system_time now() const override { return inner_.now(); }
  steady_time steady_now() const override { return inner_.steady_now(); }
  boost::asio::awaitable<void> sleep_until(steady_time deadline) override {
    {
      std::lock_guard lock(mutex_);
      asked_.push_back(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_now()));
    }
    changed_.notify_all();
    co_await inner_.sleep_until(deadline);
  }

  // The sleeps asked so far, once there are at least `count`.
  std::vector<std::chrono::milliseconds> wait_for_sleeps(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 10s, [&] { return asked_.size() >= count; });
    return asked_;
  }
  // Moves time on once the clock's one sleeper is asleep.
  void advance_sleeper(core::Clock::duration by) {
    for (int spin = 0; inner_.sleepers() == 0 && spin < 100000; ++spin) std::this_thread::yield();
    inner_.advance(by);
  }

 private:
  core::ManualClock inner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::chrono::milliseconds> asked_;
};

// A child process that holds the flock on "engine.lock" of a root until told to let go.
class LockHoldingChild {
 public:
  explicit LockHoldingChild(const fs::path& root) {
    fs::create_directories(root);
    const std::string path = (root / "engine.lock").string();
    int locked[2];
    int release[2];
    EXPECT_EQ(::pipe(locked), 0);
    EXPECT_EQ(::pipe(release), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only calls that are safe after a fork of a threaded process.
      ::close(locked[0]);
      ::close(release[1]);
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0666);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(2);
      const char byte = 1;
      if (::write(locked[1], &byte, 1) != 1) ::_exit(3);
      char ignored;
      while (::read(release[0], &ignored, 1) < 0) {
      }
      ::_exit(0);
    }
    ::close(locked[1]);
    ::close(release[0]);
    release_ = release[1];
    char byte = 0;
    EXPECT_EQ(::read(locked[0], &byte, 1), 1) << "the child never held the lock";
    ::close(locked[0]);
  }
  ~LockHoldingChild() { let_go(); }

  void let_go() {
    if (pid_ <= 0) return;
    ::close(release_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

bool lock_is_free(const fs::path& root) {
  const int fd = ::open((root / "engine.lock").c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

class EngineLockTest : public EngineTest {
 protected:
  std::shared_ptr<E2eEngine> engine_on(const fs::path& root, std::shared_ptr<core::Clock> on) {
    TestDevice& device = add_device(alice, device_a1, false);
    return E2eEngine::create({api(), device.session, root, std::move(on)});
  }

  std::shared_ptr<RecordingClock> recording = std::make_shared<RecordingClock>();
};

TEST_F(EngineLockTest, another_process_holding_the_lock_gives_the_back_off_sequence) {
  const fs::path root = dir() / "shared-root";
  auto engine = engine_on(root, recording);
  LockHoldingChild child(root);

  auto waiting = runtime.spawn(e2e_engine_lock(*engine));
  const std::vector<std::chrono::milliseconds> expected{10ms,  20ms,  40ms, 80ms,
                                                        160ms, 200ms, 200ms};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto asked = recording->wait_for_sleeps(i + 1);
    ASSERT_EQ(asked.size(), i + 1);
    EXPECT_FALSE(waiting.is_finished());
    recording->advance_sleeper(asked.back());
  }
  auto asked = recording->wait_for_sleeps(expected.size() + 1);
  ASSERT_EQ(asked.size(), expected.size() + 1);
  asked.resize(expected.size());
  EXPECT_EQ(asked, expected);
  child.let_go();
  recording->advance_sleeper(200ms);
  auto guard = run(waiting.join());
  ASSERT_TRUE(guard);
  EXPECT_TRUE(guard->holds_file_lock());
  EXPECT_FALSE(lock_is_free(root));
  guard.reset();
  EXPECT_TRUE(lock_is_free(root));
}

TEST_F(EngineLockTest, a_program_started_under_the_lock_keeps_none_of_it) {
  const fs::path root = dir() / "root";
  auto engine = engine_on(root, recording);
  auto guard = run(e2e_engine_lock(*engine));
  ASSERT_TRUE(guard.holds_file_lock());

  // The program says it runs once its exec is behind it: the kernel lets the spawning parent go
  // on a moment before it closes the descriptors marked close-on-exec. It then reads its input,
  // a pipe only this test writes to, so it runs until the test is done with it.
  int started[2];
  int input[2];
  ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, started[1], STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  pid_t program = 0;
  char shell[] = "/bin/sh";
  char dash_c[] = "-c";
  char script[] = "echo started; exec cat";
  char* argv[] = {shell, dash_c, script, nullptr};
  const int spawned = ::posix_spawn(&program, shell, &actions, nullptr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(started[1]);
  ::close(input[0]);
  ASSERT_EQ(spawned, 0);
  char byte = 0;
  const ssize_t read = ::read(started[0], &byte, 1);
  ::close(started[0]);
  ASSERT_EQ(read, 1);
  { auto released = std::move(guard); }
  // With the descriptor inherited, the program would hold the lock until it ends.
  const bool free = lock_is_free(root);
  ::close(input[1]);
  ::waitpid(program, nullptr, 0);
  ASSERT_TRUE(free);
  auto again = run(e2e_engine_lock(*engine));
  EXPECT_TRUE(again.holds_file_lock());
  EXPECT_TRUE(recording->wait_for_sleeps(0).empty());
}

TEST_F(EngineLockTest, a_cancelled_wait_for_another_process_holds_nothing) {
  const fs::path root = dir() / "shared-root";
  auto engine = engine_on(root, recording);
  LockHoldingChild child(root);
  auto waiting = runtime.spawn(e2e_engine_lock(*engine));
  recording->wait_for_sleeps(1);
  waiting.abort();
  EXPECT_FALSE(run(waiting.join()));
  child.let_go();
  // The async lock went with the cancelled task: the next locker does not queue behind it.
  auto guard = run(e2e_engine_lock(*engine));
  EXPECT_TRUE(guard.holds_file_lock());
}

class SignOutResetTest : public EngineTest {
 protected:
  void sign_out(TestDevice& device) {
    auto out = run(core::session_sign_out(*device.session, false));
    ASSERT_TRUE(out.ok()) << core::err_code(out.error());
  }
  bool is_open(TestDevice& device) {
    return inspect(device, [](EngineState* state) { return state != nullptr; });
  }
  bool account_noted(TestDevice& device) {
    return device.engine->open_account.with(
        [](const std::optional<OpenAccountKey>& account) { return account.has_value(); });
  }
};

TEST_F(SignOutResetTest, a_sign_out_with_the_lock_free_drops_the_state_at_once) {
  TestDevice& a1 = add_device(alice, device_a1);
  ASSERT_TRUE(open(a1).ok());
  a1.engine->seen_seqs.with([](SeenSeqs& seen) { seen.add(uuid(bob), 4); });
  sign_out(a1);
  EXPECT_FALSE(a1.engine->reset_requested);
  EXPECT_FALSE(account_noted(a1));
  EXPECT_TRUE(a1.engine->seen_seqs.with([](const SeenSeqs& seen) { return seen.empty(); }));
  EXPECT_FALSE(is_open(a1));
}

TEST_F(SignOutResetTest, a_sign_out_under_a_held_lock_empties_the_slot_for_the_next_user) {
  TestDevice& a1 = add_device(alice, device_a1);
  ASSERT_TRUE(open(a1).ok());
  {
    auto held = run(e2e_engine_lock(*a1.engine));
    sign_out(a1);
    EXPECT_TRUE(a1.engine->reset_requested);
    EXPECT_FALSE(account_noted(a1));
    // The holder finishes undisturbed.
    EXPECT_NE(held.state(), nullptr);
  }
  EXPECT_FALSE(is_open(a1));
  EXPECT_FALSE(a1.engine->reset_requested);
}

TEST_F(SignOutResetTest, a_locker_waiting_for_another_process_finds_the_slot_emptied) {
  TestDevice& a1 = add_device(alice, device_a1);
  ASSERT_TRUE(open(a1).ok());
  auto recording = std::make_shared<RecordingClock>();
  auto engine = E2eEngine::create({api(), a1.session, a1.account_root(), recording});
  a1.engine = engine;
  ASSERT_TRUE(open(a1).ok());

  LockHoldingChild child(a1.account_root());
  auto waiting = runtime.spawn(e2e_engine_lock(*engine));
  recording->wait_for_sleeps(1);
  sign_out(a1);
  EXPECT_TRUE(engine->reset_requested);
  child.let_go();
  recording->advance_sleeper(10ms);
  auto guard = run(waiting.join());
  ASSERT_TRUE(guard);
  EXPECT_EQ(guard->state(), nullptr);
}

}  // namespace
}  // namespace zelto::e2e
