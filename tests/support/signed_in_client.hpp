#pragma once
// A signed-in shell whose tests also reach the core client: the client of the signed-in alice,
// and the kinds of the chat events sent since the last look.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/chat/client/chat_ports.hpp"
#include "core/chat/client/core_client.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/support/signed_in_shell.hpp"

namespace zelto::desktop::testing_support {

class SignedInClientTest : public SignedInShellTest {
 protected:
  using SignedInShellTest::SignedInShellTest;

  // Signs alice in and takes the ready client, with stand-ins for the ports `change_ports`
  // replaces where the test gives it.
  void start_client(const std::function<void(chat::ChatPorts&)>& change_ports = {}) {
    start_signed_in();
    if (HasFatalFailure()) return;
    auto core = ready_core(shell_->states);
    ASSERT_TRUE(core);
    client_ = (*core)->client;
    if (change_ports) {
      chat::ChatPorts ports = client_->ports();
      change_ports(ports);
      ASSERT_TRUE(client_->set_ports(std::move(ports)).ok());
    }
    client_->chat().with(
        [](chat::ChatState& s) { s.me_id = chat::Uuid::parse(core::session_testing::alice_id); });
  }

  // The kinds of the chat events sent since the last look.
  std::vector<std::string> chat_event_kinds() {
    std::vector<std::string> kinds;
    const auto events = shell_->events_named("qz://chat");
    for (std::size_t i = seen_; i < events.size(); ++i) {
      kinds.push_back(events[i].payload["kind"].get<std::string>());
    }
    seen_ = events.size();
    return kinds;
  }

  // The client lives on the runtime that the base's tear-down stops, so it goes first.
  void TearDown() override {
    client_.reset();
    SignedInShellTest::TearDown();
  }

  std::shared_ptr<chat::CoreClient> client_;

 private:
  std::size_t seen_ = 0;
};

}  // namespace zelto::desktop::testing_support
