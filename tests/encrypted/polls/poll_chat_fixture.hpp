#pragma once
// Alice's and Bob's computers in one started encrypted chat, each with its chat client over the
// engine's port, as the program builds them; and the scan for text that must only travel
// encrypted.

#include <string>
#include <vector>

#include "tests/engine/engine_client_fixture.hpp"
#include "tests/support/marker_scan.hpp"

namespace zelto::e2e::testing_support {

inline const std::string poll_chat = "c0000000-0000-4000-8000-0000000000f5";

class PollChatTest : public EngineClientTest {
 protected:
  void SetUp() override {
    EngineClientTest::SetUp();
    a1_ = &device(alice, device_a1);
    b1_ = &device(bob, device_b1);
    add_chat(poll_chat, {alice, bob});
    auto started = start_chat(*a1_, poll_chat, {bob, alice});
    ASSERT_TRUE(started.ok()) << core::err_code(started.error());
    ASSERT_TRUE(read_inbox(*b1_).ok());
    list_chat(*a1_, poll_chat, core::ConversationKind::dm, bob, true);
    list_chat(*b1_, poll_chat, core::ConversationKind::dm, alice, true);
    // Alice has the chat open, its timeline loaded (and empty).
    client_of(*a1_).client->chat().with(
        [](chat::ChatState& state) { state.timelines.hold(uuid(poll_chat)); });
  }

  chat::CoreClient& chat_client(TestDevice& device) { return *client_of(device).client; }

  std::size_t posts() const {
    return server.requests_to("POST", "/v1/conversations/" + poll_chat + "/e2e/messages").size();
  }

  // Where each marker showed: any request the fake server saw (raw or decoded), or any file of
  // either computer.
  std::string markers_seen(std::vector<std::string> markers) const {
    zelto::testing_support::MarkerScan scan(std::move(markers));
    scan.requests(server.requests());
    for (const TestDevice* device : {a1_, b1_}) scan.folder(device->folder);
    return scan.report();
  }

  TestDevice* a1_ = nullptr;
  TestDevice* b1_ = nullptr;
};

}  // namespace zelto::e2e::testing_support
