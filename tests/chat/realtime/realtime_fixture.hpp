/*
 * Runs an attempt of the live connection and gives a test both ends of it. sign_in brings the
 * session, the keychain and the recorders back to a known start; start_attempt then takes new
 * watches and runs realtime_run_connection, and socket hands out the server's side. The history
 * checks read the traces sign_in reset, so they tell what happened since the last sign-in. The
 * watches are members, so they outlast the call that starts the attempt.
 */
#pragma once
// The chat client with the fake server's live model beside the sign-in and chat models, the
// manual clock for the socket's limits, account folders whose erasing shows, and the attempt
// run on the runtime.

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/chat/realtime/realtime_run.hpp"
#include "core/net/tls_client_config.hpp"
#include "core/session/session_end.hpp"
#include "tests/core/realtime/socket_fixture.hpp"
#include "tests/fake_server/realtime_model.hpp"
#include "tests/support/chat_client_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::chat::realtime_testing {

using namespace zelto::chat::testing;
using core::realtime_testing::eventually;
using core::realtime_testing::patience;
using core::realtime_testing::Running;
using namespace std::chrono_literals;

inline const std::string hello_session_id = "5e550000-0000-4000-8000-0000000000aa";

inline const ClientEvent connecting = events::Connection{ConnectionStatus::connecting};
inline const ClientEvent online = events::Connection{ConnectionStatus::online};
inline const ClientEvent offline = events::Connection{ConnectionStatus::offline};

inline bool contains(const std::vector<ClientEvent>& events, const ClientEvent& wanted) {
  return std::find(events.begin(), events.end(), wanted) != events.end();
}

class RealtimeRunTest : public ChatClientFixture {
 public:
  void SetUp() override {
    ChatClientFixture::SetUp();
    // A fatal failure in the base's SetUp only returns from that function, so it has to be asked
    // about before going on.
    if (HasFatalFailure()) return;
    // Unless a test replaces it, the hello names alice, an edit window of 900 seconds and bob as
    // the one online.
    live.set_first_frame(fake::realtime_hello_frame({alice_id, hello_session_id, 900, {bob_id}}));
    auto tls_config = core::TlsClientConfig::create(server.ca_pem());
    ASSERT_TRUE(tls_config.ok());
    tls = std::move(tls_config).value();
    logs.take();
  }

  // Signed in afresh with an encrypted history on disk, so that keeping or erasing it shows.
  void sign_in() {
    // Signing out comes before the resets, so the traces it leaves are wiped with the rest and
    // cannot be taken for the work of the next attempt.
    if (signed_in()) {
      ASSERT_TRUE(run(core::session_sign_out(*session, false)).ok());
    }
    files->deleted.clear();
    keychain->item.reset();
    auto signed_in =
        Running(runtime.executor(), core::auth_sign_in(*session, "alice", base::SecretString("pw")))
            .get();
    ASSERT_TRUE(signed_in.ok());
    files->make_file(uuid(alice_id), "e2e.db");
    // The sign-in's own requests, events and log lines go, so a test can count the attempt's from
    // zero.
    server.clear();
    sink->clear();
    logs.take();
  }

  // Returns while the attempt runs; get on the result waits for its outcome. Both watches are
  // subscribed anew, so one attempt does not go on from where another stopped.
  Running<ConnectionOutcome> start_attempt() {
    auth_watch.emplace(session->auth_channel().subscribe());
    enabled_watch.emplace(client->realtime_enabled().subscribe());
    return Running(runtime.executor(),
                   realtime_run_connection(client, *auth_watch, *enabled_watch, tls));
  }

  // The server's side of the attempt's socket, once it is up.
  std::shared_ptr<fake::FakeWebSocket> socket() {
    // Each call waits for the next socket in the order they were opened, the first being number 0.
    // A test that runs several attempts has to call it once for each, or it gets the socket of an
    // earlier one.
    return server.wait_for_websocket(sockets_seen_++, patience);
  }

  template <class T>
  T run(asio::awaitable<T> operation) {
    // Blocks the test's thread until the operation, running on the runtime, is done.
    return Running(runtime.executor(), std::move(operation)).get();
  }

  bool signed_in() const { return session->auth_channel().get().is<core::AuthState::SignedIn>(); }
  bool history_erased() const {
    return std::find(files->deleted.begin(), files->deleted.end(), alice_id) !=
           files->deleted.end();
  }
  // Asks for two things: no folder of alice's was deleted, and the keychain still lists her among
  // the kept users.
  bool history_kept() const {
    const auto kept = keychain->kept_users();
    return !history_erased() && std::find(kept.begin(), kept.end(), alice_id) != kept.end();
  }
  // Takes the text, so a second call gives only what was logged since.
  std::string log_text() { return logs.take(); }

  fake::RealtimeModel live{auth};
  core::testing_support::LogCapture& logs = core::testing_support::LogCapture::get();
  std::shared_ptr<core::session_testing::FolderAccountFiles> files;
  std::shared_ptr<const core::TlsClientConfig> tls;
  std::optional<core::WatchReceiver<core::AuthState>> auth_watch;
  std::optional<core::WatchReceiver<bool>> enabled_watch;

 protected:
  void install_routes() override { fake::install_realtime_model(server, live); }
  // Keeps a handle on the store the client uses, so tests can see what it deleted.
  std::shared_ptr<core::AccountFiles> make_store() override {
    files = folder_store();
    return files;
  }

 private:
  std::size_t sockets_seen_ = 0;
};

}  // namespace zelto::chat::realtime_testing
