#pragma once
// A contact who starts encryption over, as the other side of a direct chat sees it: Bob and
// Alice share an encrypted direct chat; Alice's account then gets a new account key, her old
// computer is revoked, and her new computer, certified by the new key, comes into the chat by
// the external commit it makes before its first message. Bob's engine keeps its history in its
// real local store and reaches the sync through its chat client's port.

#include <string>
#include <vector>

#include "base/sqlite_transaction.hpp"
#include "core/base/base64.hpp"
#include "core/e2e/key_change_accept.hpp"
#include "tests/engine/engine_client_fixture.hpp"
#include "tests/fake_server/key_directory_scripts.hpp"

namespace zelto::e2e::testing_support {

inline const std::string device_a3 = "dddddddd-0000-4000-8000-0000000000a3";
inline const std::string device_a4 = "dddddddd-0000-4000-8000-0000000000a4";
inline const std::string device_a5 = "dddddddd-0000-4000-8000-0000000000a5";

class StartOverTest : public EngineClientTest {
 protected:
  // Bob starts the chat with Alice's first computer, which joins by its Welcome; Bob's list holds
  // the chat's row.
  void start_dm(const std::string& chat) {
    a1_ = &device(alice, device_a1);
    b1_ = &device(bob, device_b1);
    add_chat(chat, {alice, bob});
    ASSERT_TRUE(start_chat(*b1_, chat, {alice, bob}).ok());
    ASSERT_TRUE(read_inbox(*a1_).ok());
    ASSERT_EQ(epoch_of(*a1_, chat), epoch_of(*b1_, chat));
    list_chat(*b1_, chat, core::ConversationKind::dm, alice);
  }

  // Alice starts over: a new account key, her old computer revoked, and her new computer
  // registered under the new key with its key packages. The new computer still knows its
  // person's old computer as revoked, so the group it rejoins may keep that leaf until it takes
  // it out.
  TestDevice& alice_starts_over() {
    restarted_key_ = new_account_key();
    keys.revoke_device(alice, device_a1);
    fake::directory_swap_account_key(keys, alice, b64(restarted_key_->public_key));
    TestDevice& a3 = device(alice, device_a3, false);
    auto registration = with_state(a3, [&](EngineState& state) {
      return e2e_register_device(*a3.engine, state, a3.token, *restarted_key_);
    });
    EXPECT_TRUE(registration.ok()) << core::err_code(registration.error());
    auto stocked = with_state(a3, [&](EngineState& state) {
      return e2e_top_up_key_packages(*a3.engine, state, a3.token);
    });
    EXPECT_TRUE(stocked.ok()) << core::err_code(stocked.error());
    const auto old = keys.device(alice, device_a1);
    const auto old_key = core::base64_decode(old->signature_key);
    inspect(a3, [&](EngineState* state) {
      auto insert = state->client.conn.prepare(
          "INSERT INTO e2e_trusted(identity, user_id, suite, signature_key, revoked) "
          "VALUES (?1, ?2, 16, ?3, 1)");
      return insert.value()
          .bind_text(1, identity(alice, device_a1))
          .bind_text(2, alice)
          .bind_blob(3, *old_key)
          .step()
          .ok();
    });
    return a3;
  }

  const chat_e2e::AccountKey& restarted_key() const { return *restarted_key_; }

  // The account key Bob's device has pinned for the person; empty when none.
  crypto::Bytes pinned(TestDevice& device, const std::string& user) {
    return inspect(device, [&](EngineState* state) {
      auto query =
          state->client.conn.prepare("SELECT account_key FROM e2e_pins WHERE user_id = ?1");
      if (!query.value().bind_text(1, user).step().value()) return crypto::Bytes{};
      return query.value().column_blob(0);
    });
  }

  // The identities the device trusts for the person, in identity order.
  std::vector<std::string> trusted(TestDevice& device, const std::string& user) {
    return inspect(device, [&](EngineState* state) {
      std::vector<std::string> out;
      auto query = state->client.conn.prepare(
          "SELECT identity FROM e2e_trusted WHERE user_id = ?1 ORDER BY identity");
      query.value().bind_text(1, user);
      while (query.value().step().value()) out.push_back(query.value().column_text(0));
      return out;
    });
  }

  // The sync pass and the acceptance, each with the put-in-order task it may start run to its
  // end: that task's lock file, closed just after its engine lock is let go, would otherwise
  // send the next locker into a back-off on the test's clock, which nothing moves.
  void settled_sync(TestDevice& device) {
    sync(device);
    settle(device);
  }
  core::CoreResult<void> accept(TestDevice& device, const std::string& chat) {
    DeviceClient& held = client_of(device);
    auto accepted = run(e2e_accept_key_change(*held.client, *held.port, uuid(chat)));
    settle(device);
    return accepted;
  }

  TestDevice* a1_ = nullptr;
  TestDevice* b1_ = nullptr;

 private:
  void settle(TestDevice& device) {
    const SyncState& syncing = client_of(device).port->sync_state();
    EXPECT_TRUE(chat::testing::eventually([&] { return !syncing.put_in_order_running; }));
  }

  std::optional<chat_e2e::AccountKey> restarted_key_;
};

}  // namespace zelto::e2e::testing_support
