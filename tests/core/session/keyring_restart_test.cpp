// A sign-in kept in a real secret store across a restart of the program: the session and the
// runtime are destroyed and built again over the same keyring and data folder, and the restore
// finds the same person signed in; after a sign-out that erases, a new start is signed out.

#include <gtest/gtest.h>

#include "support/required_tool.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <memory>
#include <optional>
#include <string>

#include "core/api/api_client.hpp"
#include "core/net/config.hpp"
#include "core/runtime/runtime.hpp"
#include "core/session/account_session.hpp"
#include "core/session/secret_store.hpp"
#include "core/session/session_end.hpp"
#include "core/session/session_restore.hpp"
#include "core/session/sign_in.hpp"
#include "core/store/account_paths.hpp"
#include "core/store/local_store.hpp"
#include "tests/core/localdb/temp_folder.hpp"
#include "tests/core/session/private_keyring.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::core {
namespace {

namespace asio = boost::asio;
using namespace keyring_testing;
using session_testing::alice_id;
using session_testing::keep;
using session_testing::uuid;

// Marks the child process: the parent passes it on through the environment, and each test compares
// it to decide whether to run or skip.
constexpr std::string_view role = "restart";
// The same for each ProgramRun, which is how a later run finds the item an earlier one stored.
constexpr const char* keyring_service = "duv.ed.oridera.test";

// One run of the program: its runtime, and the session built over the real secret store and
// the data folder. Destroying it is quitting the program.
class ProgramRun {
 public:
  // Keeps a reference to the server, which must outlive the run. No session exists until start is
  // called.
  ProgramRun(fake::FakeServer& server, const std::filesystem::path& data,
             std::shared_ptr<Clock> clock)
      : server_(server), data_(data), clock_(std::move(clock)) {}

  // Separate from the constructor because the ASSERT macros need a function returning void. A
  // failed one only leaves start, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the
  // test as well.
  void start() {
    auto base = config_check_server_url(server_.base_url());
    ASSERT_TRUE(base.ok());
    auto api = api_client_new(runtime_.executor(), *base, "0.5.0", server_.ca_pem());
    ASSERT_TRUE(api.ok());
    AccountSessionParts parts;
    parts.api = std::move(api).value();
    parts.keychain = std::make_shared<SecretStoreKeychain>(keyring_service);
    // This path and the store's root below derive from the data folder alone, so a second run over
    // the same folder sees the first run's files.
    parts.device = DeviceContext{data_ / "device.json", "Desk", "0.5.0"};
    parts.store = std::make_shared<LocalStoreAccountFiles>(LocalStore(account_root(data_)));
    parts.clock = clock_;
    parts.random = std::make_shared<base::SystemRandom>();
    parts.run_blocking = runtime_blocking_runner(runtime_);
    session_ = std::make_unique<AccountSession>(runtime_.executor(), std::move(parts));
  }

  // Runs an operation on the runtime and blocks the test thread until it is done; an exception
  // from it comes out of get. The optional lets T be a type without a default constructor, and it
  // is read only after the future is ready.
  template <class T>
  T run(asio::awaitable<T> operation) {
    std::optional<T> result;
    asio::co_spawn(runtime_.executor(), keep(std::move(operation), result), asio::use_future).get();
    return std::move(*result);
  }

  // Valid only after a successful start; before that the pointer is null.
  AccountSession& session() { return *session_; }

 private:
  Runtime runtime_{2, 1};  // first in, last out: the session's waits need it
  fake::FakeServer& server_;
  std::filesystem::path data_;
  std::shared_ptr<Clock> clock_;
  std::unique_ptr<AccountSession> session_;
};

TEST(KeyringRestart, sign_in_survives_a_restart_in_a_private_keyring) {
  // Keeps a child started without the narrow filter from launching children of its own.
  if (in_private_keyring(role)) GTEST_SKIP() << "the child runs the checks";
  ZELTO_REQUIRE(private_keyring_available(), "dbus-run-session and gnome-keyring-daemon");
  // A child that did not exit normally gives -1, so it fails here just like a failed check does.
  EXPECT_EQ(run_in_private_keyring(role, "KeyringRestartInSession.*"), 0);
}

TEST(KeyringRestartInSession, restore_finds_the_person_until_a_sign_out_erases) {
  if (!in_private_keyring(role)) GTEST_SKIP() << "runs inside the private session only";
  fake::AuthModel model;
  fake::FakeServer server;
  fake::install_auth_model(server, model);
  server.start();
  model.add_account({alice_id, "alice", "alice@example.com", "pw"});
  localdb_testing::TempFolder data;
  // One clock shared by the three runs and never advanced, so no time passes across the restarts.
  auto clock = std::make_shared<ManualClock>();

  auto program = std::make_unique<ProgramRun>(server, data.path(), clock);
  ASSERT_NO_FATAL_FAILURE(program->start());
  auto signed_in =
      program->run(auth_sign_in(program->session(), "alice", base::SecretString("pw")));
  ASSERT_TRUE(signed_in.ok()) << err_code(signed_in.error());
  ASSERT_TRUE(signed_in->is<AuthState::SignedIn>());
  // Remembered to prove later that the restored session holds this very token and not a newly
  // issued one.
  const std::string issued = model.issued_tokens().back();

  // The new object is built before the old one is destroyed, but it holds only a runtime at that
  // point. The old session is gone by the time start builds its successor.
  program = std::make_unique<ProgramRun>(server, data.path(), clock);
  ASSERT_NO_FATAL_FAILURE(program->start());
  // No password is given here: what the restore knows can only come from the keyring, the data
  // folder and the server.
  auto restored = program->run(auth_restore(program->session()));
  ASSERT_TRUE(restored.ok()) << err_code(restored.error());
  ASSERT_TRUE(restored->is<AuthState::SignedIn>());
  EXPECT_EQ(restored->me()->id, uuid(alice_id));
  auto token = program->run(session_token(program->session()));
  ASSERT_TRUE(token);
  EXPECT_EQ(token->view(), issued);

  // True asks for the erasing sign-out. The checks that follow look at both sides: the server saw
  // the token logged out, and the next start finds nothing to restore.
  auto signed_out = program->run(session_sign_out(program->session(), true));
  ASSERT_TRUE(signed_out.ok()) << err_code(signed_out.error());
  EXPECT_TRUE(model.logged_out_tokens().contains(issued));

  program = std::make_unique<ProgramRun>(server, data.path(), clock);
  ASSERT_NO_FATAL_FAILURE(program->start());
  auto after_erase = program->run(auth_restore(program->session()));
  ASSERT_TRUE(after_erase.ok()) << err_code(after_erase.error());
  EXPECT_EQ(*after_erase, AuthState::signed_out());
  // The token comes back as an empty optional, so the erased item is not handed out even though
  // the restore itself succeeded.
  EXPECT_FALSE(program->run(session_token(program->session())));
  program.reset();
}

}  // namespace
}  // namespace zelto::core
