// A process running the engine is killed at every boundary between the durable steps of posting
// a message and of starting a chat's encryption: it stops itself right after a step's
// transaction, or the service takes the request, holds its answer, and the process is killed
// then. A fresh engine on the same files then finishes what was journaled: the service holds
// one copy, every computer's history holds it, the journal is empty and every group is in the
// service's epoch; also when the repeated start is answered "e2e.already_started".

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "core/e2e/engine_steps.hpp"
#include "core/session/session_restore.hpp"
#include "core/session/stored_session.hpp"
#include "tests/engine/conversation_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

const std::string crash_chat = "c0000000-0000-4000-8000-0000000000c7";

enum class CrashWork { post, start };

struct CrashBoundary {
  const char* name;
  CrashWork work;
  // The child stops itself right after this step; none: the service holds the answer and the
  // child is killed once it does.
  std::optional<EngineStep> stop_at;
  bool repeat_answered_already_started = false;
};

void PrintTo(const CrashBoundary& boundary, std::ostream* out) { *out << boundary.name; }

const CrashBoundary crash_boundaries[] = {
    {"post_journaled", CrashWork::post, EngineStep::message_journaled},
    {"post_taken_answer_held", CrashWork::post, std::nullopt},
    {"post_answer_handled", CrashWork::post, EngineStep::message_answered},
    {"post_local_copy_written", CrashWork::post, EngineStep::message_stored},
    {"post_journal_row_removed", CrashWork::post, EngineStep::message_done},
    {"start_journaled", CrashWork::start, EngineStep::commit_journaled},
    {"start_taken_answer_held", CrashWork::start, std::nullopt},
    {"start_taken_answer_held_repeat_already_started", CrashWork::start, std::nullopt, true},
    {"start_accepted", CrashWork::start, EngineStep::commit_accepted},
};

// The child's side of its report pipe and the step it stops at; set before the hook is.
int child_report_fd = -1;
EngineStep child_stop_at = EngineStep::message_done;

void crash_child_stop_at_step(EngineStep step) {
  if (step != child_stop_at) return;
  const auto byte = static_cast<std::uint8_t>(step);
  if (::write(child_report_fd, &byte, 1) != 1) ::_exit(4);
  ::raise(SIGKILL);
}

template <class T>
T run_in_child_runtime(core::Runtime& runtime, boost::asio::awaitable<T> operation) {
  std::optional<T> result;
  boost::asio::co_spawn(runtime.executor(), keep_result(std::move(operation), result),
                        boost::asio::use_future)
      .get();
  return std::move(*result);
}

// What a child needs to start as the program does. The child is this test program run again
// with only the child's test (a bare fork of this threaded process could inherit a lock some
// other thread held, the sanitizers' allocator's among them), so it goes by the environment.
struct CrashChildStart {
  std::string base_url;
  std::string ca_pem;
  fs::path folder;
  fs::path account_root;
  std::string token;
  std::optional<core::SessionItem> session_item;
};

constexpr const char* child_mark = "ZELTO_CRASH_CHILD";
constexpr int child_report_fd_number = 3;

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_private(const fs::path& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
}

const char* child_setting(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

// The child reaches the fixture's own helpers as one of its kind.
struct CrashChild : ConversationTest {
  // The child: runs the engine on the device's files until the boundary, where it stops itself,
  // or until the parent kills it once the service holds the answer.
  [[noreturn]] static void run(const CrashChildStart& start, CrashWork work,
                               const core::Uuid& message_id, std::optional<EngineStep> stop_at,
                               int report_fd) {
    if (stop_at) {
      child_report_fd = report_fd;
      child_stop_at = *stop_at;
      e2e_set_step_hook(&crash_child_stop_at_step);
    }
    auto* runtime = new core::Runtime(2, 1);  // never destroyed: the child ends by a kill
    auto base = core::config_check_server_url(start.base_url);
    if (!base.ok()) ::_exit(2);
    auto made = core::api_client_new(runtime->executor(), *base, "0.5.0", start.ca_pem);
    if (!made.ok()) ::_exit(2);
    std::shared_ptr<const core::ApiClient> api = std::move(made).value();
    auto keychain = std::make_shared<MemoryKeychain>();
    if (start.session_item) keychain->item = MemoryKeychain::copy(*start.session_item);
    auto child_clock = std::make_shared<core::ManualClock>();
    core::AccountSessionParts parts{
        api,
        keychain,
        core::DeviceContext{start.folder / "device.json", "Desk", "0.5.0"},
        std::make_shared<FolderAccountFiles>(start.account_root),
        child_clock,
        std::make_shared<base::SeededRandom>(23)};
    auto session = std::make_shared<core::AccountSession>(runtime->executor(), std::move(parts));
    if (!run_in_child_runtime(*runtime, core::auth_restore(*session)).ok()) ::_exit(3);
    auto engine = E2eEngine::create({api, session, start.account_root, child_clock});
    if (!run_in_child_runtime(*runtime, e2e_engine_open(engine)).ok()) ::_exit(3);

    if (work == CrashWork::post) {
      (void)run_in_child_runtime(
          *runtime, e2e_send_payload(*engine, text_body("across the crash"), uuid(crash_chat),
                                     message_id, start.token));
    } else {
      (void)run_in_child_runtime(
          *runtime,
          [](E2eEngine& on,
             std::string token) -> boost::asio::awaitable<core::CoreResult<Accepted>> {
            EngineGuard guard = co_await e2e_engine_lock(on);
            if (!guard.state()) co_return core::fail(core::CoreError::wrong_state());
            auto starting = start_group(on, *guard.state(), token, crash_chat, {bob, alice});
            co_return co_await std::move(starting);
          }(*engine, start.token));
    }
    ::_exit(5);  // the boundary never came
  }
};

class CrashReplayTest : public ConversationTest, public testing::WithParamInterface<CrashBoundary> {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    a1_ = &registered(alice, device_a1);
    a2_ = &registered(alice, device_a2);
    b1_ = &registered(bob, device_b1);
    add_chat(crash_chat, {alice, bob});
  }

  std::vector<TestDevice*> everyone() { return {a1_, a2_, b1_}; }

  void read_all() {
    for (TestDevice* device : everyone()) {
      auto read = read_inbox(*device);
      ASSERT_TRUE(read.ok()) << device->device << " " << core::err_code(read.error());
    }
  }

  // Runs `work` in a child program on a fresh runtime, session and engine over the device's
  // files, and answers once the child is gone: stopped by itself at `stop_at`, or killed here
  // once the service reports on `held_fd` that it holds the answer.
  void crash_child(TestDevice& device, CrashWork work, const core::Uuid& message_id,
                   std::optional<EngineStep> stop_at, int held_fd) {
    // Whatever the child needs lies in the device's folder, the session as the secret store
    // keeps it; this process lets go of the files, as a crashed program's successor finds them.
    const fs::path session_file = device.folder / "crash-child-session";
    const fs::path ca_file = device.folder / "crash-child-ca.pem";
    write_private(ca_file, server.ca_pem());
    if (device.keychain->item) {
      write_private(session_file, core::stored_session_write(*device.keychain->item).view());
    }
    device.engine.reset();

    std::vector<std::string> settings = {
        std::string(child_mark) + "=1",
        "ZELTO_CRASH_BASE_URL=" + server.base_url(),
        "ZELTO_CRASH_CA=" + ca_file.string(),
        "ZELTO_CRASH_FOLDER=" + device.folder.string(),
        "ZELTO_CRASH_ACCOUNT_ROOT=" + device.account_root().string(),
        "ZELTO_CRASH_TOKEN=" + device.token,
        "ZELTO_CRASH_SESSION=" + (device.keychain->item ? session_file.string() : std::string()),
        std::string("ZELTO_CRASH_WORK=") + (work == CrashWork::post ? "post" : "start"),
        "ZELTO_CRASH_MESSAGE=" + message_id.to_string(),
        "ZELTO_CRASH_STOP_AT=" +
            (stop_at ? std::to_string(static_cast<int>(*stop_at)) : std::string()),
    };
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.push_back(*entry);
    for (std::string& setting : settings) environment.push_back(setting.data());
    environment.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=CrashReplayChild.runs_the_engine_until_it_stops";
    char* argv[] = {self.data(), filter.data(), nullptr};

    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, report[1], child_report_fd_number);
    pid_t child = -1;
    const int spawned =
        ::posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environment.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(report[1]);
    ASSERT_EQ(spawned, 0) << "could not start the child";

    std::uint8_t reached = 0xff;
    bool child_ended = false;
    bool held = false;
    while (!child_ended && !held) {
      pollfd watched[2] = {{report[0], POLLIN, 0}, {held_fd, POLLIN, 0}};
      const int ready = ::poll(watched, held_fd >= 0 ? 2 : 1, -1);
      if (ready < 0 && errno == EINTR) continue;
      ASSERT_GT(ready, 0);
      if (watched[0].revents != 0) {
        // A byte names the step the child stopped at; nothing means it ended some other way.
        const ssize_t got = ::read(report[0], &reached, 1);
        child_ended = true;
        if (got != 1) reached = 0xff;
      } else if (held_fd >= 0 && watched[1].revents != 0) {
        char byte = 0;
        ASSERT_EQ(::read(held_fd, &byte, 1), 1);
        held = true;
      }
    }
    if (held) ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(report[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended with status " << status;
    if (stop_at) {
      ASSERT_EQ(reached, static_cast<std::uint8_t>(*stop_at))
          << "the child never reached " << engine_step_name(*stop_at);
    } else {
      ASSERT_TRUE(held) << "the service never held the answer";
    }
  }

  void expect_epochs_in_step() {
    for (TestDevice* device : everyone()) {
      EXPECT_EQ(epoch_of(*device, crash_chat), static_cast<std::uint64_t>(server_epoch(crash_chat)))
          << device->device;
    }
  }

  // The text is in every history, the service took it once and nothing waits anywhere.
  void expect_landed_once(const core::Uuid& id, const std::string& text) {
    EXPECT_EQ(taken(crash_chat, id), 1u);
    for (TestDevice* device : everyone()) {
      EXPECT_EQ(journaled_messages(*device), 0u) << device->device;
      EXPECT_TRUE(keys.inbox(device->user, device->device).empty()) << device->device;
      const auto row = stored(*device, id);
      ASSERT_TRUE(row) << device->device;
      EXPECT_EQ(row->sender, identity(alice, device_a1));
      const auto read = content(*device, id);
      ASSERT_TRUE(read) << device->device;
      EXPECT_EQ(read->text, text);
    }
  }

  TestDevice* a1_ = nullptr;
  TestDevice* a2_ = nullptr;
  TestDevice* b1_ = nullptr;
};

TEST(CrashReplayChild, runs_the_engine_until_it_stops) {
  if (std::getenv(child_mark) == nullptr) GTEST_SKIP() << "runs as the crash test's child only";
  CrashChildStart start{
      child_setting("ZELTO_CRASH_BASE_URL"), read_whole(child_setting("ZELTO_CRASH_CA")),
      child_setting("ZELTO_CRASH_FOLDER"),   child_setting("ZELTO_CRASH_ACCOUNT_ROOT"),
      child_setting("ZELTO_CRASH_TOKEN"),    std::nullopt};
  if (const std::string session = child_setting("ZELTO_CRASH_SESSION"); !session.empty()) {
    start.session_item = core::stored_session_read(base::SecretString(read_whole(session)));
  }
  const auto message_id = core::Uuid::parse(child_setting("ZELTO_CRASH_MESSAGE"));
  if (!message_id) ::_exit(2);
  std::optional<EngineStep> stop_at;
  if (const std::string step = child_setting("ZELTO_CRASH_STOP_AT"); !step.empty()) {
    stop_at = static_cast<EngineStep>(std::stoi(step));
  }
  const CrashWork work = std::string_view(child_setting("ZELTO_CRASH_WORK")) == "post"
                             ? CrashWork::post
                             : CrashWork::start;
  CrashChild::run(start, work, *message_id, stop_at, child_report_fd_number);
}

TEST_P(CrashReplayTest, a_restart_finishes_what_the_killed_process_journaled) {
  const CrashBoundary& boundary = GetParam();
  if (boundary.work == CrashWork::post) {
    ASSERT_TRUE(start_chat(*a1_, crash_chat, {bob, alice}).ok());
    read_all();
  }
  const std::string path = "v1/conversations/" + crash_chat +
                           (boundary.work == CrashWork::post ? "/e2e/messages" : "/e2e/start");

  int held[2] = {-1, -1};
  std::shared_ptr<fake::FakeHold> hold;
  if (!boundary.stop_at) {
    ASSERT_EQ(::pipe(held), 0);
    hold = fake::FakeHold::create();
    const int report = held[1];
    fake::KeyServiceScript script{fake::KeyServiceFault::held};
    script.hold = hold;
    script.on_held = [report] {
      const char byte = 1;
      (void)::write(report, &byte, 1);
    };
    keys.fail_next("POST", path, std::move(script));
  }
  if (boundary.repeat_answered_already_started) {
    keys.fail_next("POST", path, {fake::KeyServiceFault::status, 409, "e2e.already_started"});
  }

  const core::Uuid id = fresh_id();
  crash_child(*a1_, boundary.work, id, boundary.stop_at, held[0]);
  if (hold) hold->release();
  if (held[0] >= 0) {
    ::close(held[0]);
    ::close(held[1]);
  }

  // The service took the request unless the child stopped before posting it.
  const bool before_any_post = boundary.stop_at == EngineStep::message_journaled ||
                               boundary.stop_at == EngineStep::commit_journaled;
  if (boundary.work == CrashWork::post) {
    EXPECT_EQ(taken(crash_chat, id), before_any_post ? 0u : 1u);
  } else {
    EXPECT_EQ(server_epoch(crash_chat), before_any_post ? 0 : 1);
  }

  // A fresh engine on the same files: its open replays the journal.
  auto reopened = restart(*a1_);
  ASSERT_TRUE(reopened.ok()) << core::err_code(reopened.error());
  EXPECT_EQ(journaled_commits(*a1_), 0u);

  if (boundary.work == CrashWork::post) {
    read_all();
    expect_landed_once(id, "across the crash");
    expect_epochs_in_step();
    return;
  }
  EXPECT_EQ(server_epoch(crash_chat), 1);
  EXPECT_EQ(epoch_of(*a1_, crash_chat), 1u);
  EXPECT_EQ(server.requests_to("POST", "/" + path).size(), boundary.stop_at ? 1u : 2u);
  // The others are welcomed once, and the group carries a text to all of them.
  for (TestDevice* device : {a2_, b1_}) {
    std::size_t welcomes = 0;
    for (const auto& entry : keys.inbox(device->user, device->device)) welcomes += entry.welcome;
    EXPECT_EQ(welcomes, 1u) << device->device;
    auto joined = read_inbox(*device);
    ASSERT_TRUE(joined.ok()) << core::err_code(joined.error());
    EXPECT_EQ(joined->joined_chats, std::vector<core::Uuid>{uuid(crash_chat)});
  }
  expect_epochs_in_step();
  auto sent = send(*a1_, crash_chat, text_body("after the restart"), id);
  ASSERT_TRUE(sent.ok()) << core::err_code(sent.error());
  read_all();
  expect_landed_once(id, "after the restart");
}

INSTANTIATE_TEST_SUITE_P(Boundaries, CrashReplayTest, testing::ValuesIn(crash_boundaries),
                         [](const testing::TestParamInfo<CrashBoundary>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zelto::e2e
