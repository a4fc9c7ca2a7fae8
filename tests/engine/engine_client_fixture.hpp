#pragma once
// Devices whose engine keeps its history in the account's real local store and whose chat
// client reaches the engine through its port, as the program builds them: what the sync pass,
// the start of a chat's encryption and the member change need around the engine.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/chat/client/core_client.hpp"
#include "core/chat/wiring/chat_client_new.hpp"
#include "core/e2e/engine_port.hpp"
#include "core/store/local_store.hpp"
#include "tests/engine/conversation_fixture.hpp"
#include "tests/support/chat_client_fixture.hpp"

namespace zelto::e2e::testing_support {

using chat::testing::RecordingSink;

struct DeviceClient {
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
  std::shared_ptr<EnginePort> port;
  std::shared_ptr<chat::CoreClient> client;
};

class EngineClientTest : public ConversationTest {
 protected:
  void TearDown() override {
    clients_.clear();
    ConversationTest::TearDown();
  }

  // A signed-in device whose engine stores into its local store, opened; registered with its
  // key packages unless told otherwise.
  TestDevice& device(const std::string& user, const std::string& device_id,
                     bool register_it = true) {
    TestDevice& made = add_device(user, device_id);
    made.engine =
        E2eEngine::create({api(), made.session, made.account_root(), clock, local_store_of(made)});
    EXPECT_TRUE(open(made).ok());
    if (!register_it) return made;
    keys.set_account_key(user, b64(account_key_of(user).public_key));
    auto registration = with_state(made, [&](EngineState& state) {
      return e2e_register_device(*made.engine, state, made.token, account_key_of(user));
    });
    EXPECT_TRUE(registration.ok()) << core::err_code(registration.error());
    auto stocked = with_state(made, [&](EngineState& state) {
      return e2e_top_up_key_packages(*made.engine, state, made.token);
    });
    EXPECT_TRUE(stocked.ok()) << core::err_code(stocked.error());
    return made;
  }

  // The local store the device's engine keeps its history in.
  virtual core::LocalStore local_store_of(TestDevice& device) {
    return core::LocalStore(device.account_root());
  }

  // The device's chat client over its engine's port, made on first use.
  DeviceClient& client_of(TestDevice& device) {
    DeviceClient& held = clients_[&device];
    if (held.client) return held;
    held.port = EnginePort::create(device.engine, runtime.executor());
    auto built = chat::chat_client_new({}, device.session, held.sink, {held.port});
    EXPECT_TRUE(built.ok());
    held.client = std::move(built->client);
    held.client->chat().with([&](chat::ChatState& state) { state.me_id = uuid(device.user); });
    return held;
  }

  // As the program after a crash: a new engine opened on the same files, and a new chat client
  // over it, with nothing of the last one's chat state or syncing.
  core::CoreResult<std::shared_ptr<E2eEngine>> restart_with_client(TestDevice& device) {
    // A put-in-order task still holding the old engine's file lock would leave the new engine
    // backing off on the test's clock, which nothing moves.
    if (const auto held = clients_.find(&device); held != clients_.end() && held->second.port) {
      const SyncState& syncing = held->second.port->sync_state();
      EXPECT_TRUE(chat::testing::eventually([&] { return !syncing.put_in_order_running; }));
    }
    clients_.erase(&device);
    device.engine.reset();
    device.engine = E2eEngine::create({api(), device.session, device.account_root(), clock,
                                       core::LocalStore(device.account_root())});
    return open(device);
  }

  // As the program closing: every chat client and its port let go, so only the files remain.
  void close_clients() { clients_.clear(); }

  void sync(TestDevice& device) {
    DeviceClient& held = client_of(device);
    run(held.port->sync(*held.client));
  }

  // A row of the device's chat list, as the list refresh would have put it.
  void list_chat(TestDevice& device, const std::string& chat, core::ConversationKind kind,
                 std::optional<std::string> other_user = std::nullopt, bool encrypted = false) {
    core::ConversationSummary row;
    row.id = uuid(chat);
    row.kind = kind;
    row.encrypted = encrypted;
    if (other_user) {
      core::User user;
      user.id = uuid(*other_user);
      row.other_user = user;
    }
    client_of(device).client->chat().with(
        [&](chat::ChatState& state) { state.list.conversations.insert_or_assign(row.id, row); });
  }

  std::size_t inbox_reads() const { return server.requests_to("GET", "/v1/e2e/inbox").size(); }

 private:
  std::map<const TestDevice*, DeviceClient> clients_;
};

}  // namespace zelto::e2e::testing_support
