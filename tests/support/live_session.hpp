#pragma once
// The live side of a command test: the realtime model greeting alice, the frames an account's
// changes send to its other sessions, the background chat work that keeps this client's live
// connection (on the shell's runtime, stopped before it), and other sessions of the account.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <nlohmann/json.hpp>

#include "core/chat/client/core_client.hpp"
#include "core/chat/realtime/background_loop.hpp"
#include "core/net/tls_client_config.hpp"
#include "core/runtime/task.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/account_frames.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/realtime_model.hpp"
#include "tests/support/shell_harness.hpp"

namespace zelto::desktop::testing_support {

class LiveSession {
 public:
  LiveSession(fake::FakeServer& server, fake::AuthModel& auth)
      : model(auth), frames(server, model), server_(server), auth_(auth) {}

  // Before the server starts.
  void install() {
    fake::install_realtime_model(server_, model);
    model.set_first_frame(fake::realtime_hello_frame({core::session_testing::alice_id}));
  }

  // Starts the background work; the connection waits for the page's first snapshot, so this
  // asks for one.
  void start(ShellHarness& shell, std::shared_ptr<chat::CoreClient> client) {
    chat::BackgroundParts parts;
    parts.connect = chat::realtime_run_connection;
    parts.tls = [pem = server_.ca_pem()] { return core::TlsClientConfig::create(pem); };
    background_ =
        shell.runtime.spawn(chat::chat_background_start(std::move(client), std::move(parts)));
    started_ = true;
    ASSERT_TRUE(shell.call("chat_snapshot").ok);
    ASSERT_TRUE(server_.wait_for_websocket(0, std::chrono::seconds(10)));
    // Online only once the work after the hello is done, which drops what may be stale.
    for (std::size_t seen = 0;;) {
      const auto events = shell.events_named("qz://chat", seen + 1);
      ASSERT_GT(events.size(), seen) << "never online";
      for (; seen < events.size(); ++seen) {
        const nlohmann::json& payload = events[seen].payload;
        if (payload["kind"] == "connection" && payload["status"] == "online") return;
      }
    }
  }

  void stop(ShellHarness& shell) {
    if (!started_) return;
    background_.abort();
    boost::asio::co_spawn(shell.runtime.executor(), background_.join(), boost::asio::use_future)
        .get();
    // Let go of the task's state here, while the runtime it ran on still stands.
    background_ = {};
    started_ = false;
  }

  // The Authorization header of a new session of alice's, as her other device would send it.
  std::string other_session() {
    fake::CapturedRequest sign_in;
    sign_in.body = R"({"username":"alice","password":"pw"})";
    EXPECT_EQ(auth_.login(sign_in).status, 200);
    return "Bearer " + auth_.issued_tokens().back();
  }

  fake::RealtimeModel model;
  fake::AccountFrames frames;

 private:
  fake::FakeServer& server_;
  fake::AuthModel& auth_;
  core::TaskHandle<void> background_;
  bool started_ = false;
};

// A command-test fixture `Base` (with the members `live_`, `shell_` and `client_`) whose client
// also keeps its live connection, from before the test's body to after it.
template <class Base>
class WithLiveSession : public Base {
 protected:
  void SetUp() override {
    this->live_.install();
    Base::SetUp();
    if (this->HasFatalFailure()) return;
    this->live_.start(*this->shell_, this->client_);
  }

  void TearDown() override {
    if (this->shell_) this->live_.stop(*this->shell_);
    Base::TearDown();
  }
};

// Waits for chat events of these kinds, in this order among the events from index `from` on, and
// answers their payloads (fewer when they did not all come).
inline std::vector<nlohmann::json> await_chat_kinds(ShellHarness& shell, std::size_t from,
                                                    const std::vector<std::string>& kinds) {
  std::vector<nlohmann::json> found;
  std::size_t seen = from;
  while (found.size() < kinds.size()) {
    const auto events = shell.events_named("qz://chat", seen + 1);
    if (events.size() <= seen) break;
    for (; seen < events.size(); ++seen) {
      const nlohmann::json& payload = events[seen].payload;
      if (found.size() < kinds.size() && payload["kind"] == kinds[found.size()]) {
        found.push_back(payload);
      }
    }
  }
  return found;
}

}  // namespace zelto::desktop::testing_support
