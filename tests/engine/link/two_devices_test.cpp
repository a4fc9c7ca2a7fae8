// A whole link between two real engines of one person through one fake key service: the new
// computer begins, the approving one types its code, and both step in turn until the new one
// holds the account key, is in the encrypted chat and keeps the approving one's history.

#include <map>

#include "core/e2e/group_member_devices.hpp"
#include "core/e2e/link/link_begin.hpp"
#include "core/e2e/link/link_moved.hpp"
#include "core/e2e/link/link_step.hpp"
#include "tests/engine/link/old_link_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

const std::string encrypted_chat = "e0000000-0000-4000-8000-0000000000e1";
const std::string plain_history_chat = "e0000000-0000-4000-8000-0000000000e2";
const std::string device_a3 = "dddddddd-0000-4000-8000-0000000000a3";

class TwoDevicesLinkTest : public OldLinkTest {
 protected:
  void SetUp() override {
    OldLinkTest::SetUp();
    // The scripted new device of the fixture is not used here: the real one makes its own link.
    keys.change([](fake::KeyServiceState& state) {
      state.account(alice).links.clear();
      return 0;
    });
  }

  // (id, body) of every row of a device's local history, hidden ones left out.
  std::map<std::string, std::vector<std::uint8_t>> visible_history(TestDevice& device) {
    const auto key = account_secret(device);
    core::LocalStore store = device.engine->local_store();
    std::map<std::string, std::vector<std::uint8_t>> rows;
    auto read = store.with_connection(
        uuid(alice), key, [&](base::sqlite::Db& db) -> base::sqlite::SqlResult<void> {
          auto statement =
              db.prepare("SELECT id, coalesce(body, x'') FROM e2e_message WHERE hidden = 0");
          if (!statement) return core::fail(std::move(statement).error());
          for (;;) {
            auto stepped = statement->step();
            if (!stepped) return core::fail(std::move(stepped).error());
            if (!*stepped) break;
            rows[statement->column_text(0)] = statement->column_blob(1);
          }
          return {};
        });
    EXPECT_TRUE(read.ok());
    return rows;
  }
};

TEST_F(TwoDevicesLinkTest, a_new_computer_takes_the_key_joins_and_keeps_the_whole_history) {
  fake::ChatConversation chat;
  chat.id = encrypted_chat;
  chat.encrypted = true;
  chat.created_by = alice;
  chat.members.push_back({alice});
  chats.add_conversation(chat);
  ASSERT_TRUE(start_chat(*old_, encrypted_chat, {alice}).ok());
  for (int i = 1; i <= 230; ++i) {
    add_history_row(i % 2 ? encrypted_chat : plain_history_chat, i, 40 + i);
  }
  const std::string hidden = add_history_row(encrypted_chat, 231, 10);
  hide_history_row(hidden);
  const auto expected = visible_history(*old_);
  ASSERT_EQ(expected.size(), 230u);

  TestDevice& fresh = device(alice, device_a3, false);
  auto begun = run(e2e_link_begin(fresh.engine, *random));
  ASSERT_TRUE(begun.ok()) << core::err_code(begun.error());
  const std::string code(begun->code.view());
  new_.link = begun->link_id.to_string();

  auto listed = run(e2e_links(old_->engine));
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front().new_device_id, uuid(device_a3));
  auto approved = run(e2e_link_approve(old_->engine, begun->link_id,
                                       base::SecretString(code.substr(0, 3) + " " + code.substr(3)),
                                       std::nullopt));
  ASSERT_TRUE(approved.ok()) << core::err_code(approved.error());

  DeviceClient& fresh_client = client_of(fresh);
  std::string new_phase;
  std::string old_phase;
  std::vector<std::string> old_phases;
  for (int turn = 0; turn < 20 && !(new_phase == "done" && old_phase == "done"); ++turn) {
    if (new_phase != "done") {
      new_phase = phase_of(run(e2e_link_step(*fresh_client.client, *fresh_client.port)));
    }
    if (old_phase != "done") {
      old_phase = phase_of(step());
      old_phases.push_back(old_phase);
    }
    ASSERT_TRUE(new_phase == "waiting" || new_phase == "confirmed" || new_phase == "moving" ||
                new_phase == "done")
        << new_phase;
    ASSERT_TRUE(old_phase == "waiting" || old_phase == "confirmed" || old_phase == "moving" ||
                old_phase == "done")
        << old_phase;
  }
  EXPECT_EQ(new_phase, "done");
  EXPECT_EQ(old_phase, "done");
  EXPECT_NE(std::find(old_phases.begin(), old_phases.end(), "confirmed"), old_phases.end());

  // The key, the joined chat, and every visible row with its body.
  auto kept = inspect(fresh, [](EngineState* state) -> std::optional<crypto::Bytes> {
    auto key = chat_e2e::trust_load_account_key(state->client);
    if (!key.ok() || !key.value()) return std::nullopt;
    return key.value()->public_key;
  });
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, account_key_of(alice).public_key);
  auto members = run(e2e_group_member_devices(*old_->engine, uuid(encrypted_chat)));
  ASSERT_TRUE(members);
  EXPECT_NE(std::find(members->begin(), members->end(), std::pair{uuid(alice), uuid(device_a3)}),
            members->end());
  EXPECT_EQ(visible_history(fresh), expected);

  const LinkProgress sent = progress();
  EXPECT_EQ(sent.done, 230u);
  EXPECT_EQ(sent.total, 231u);
  auto received = run(e2e_link_moved(fresh.engine));
  ASSERT_TRUE(received.ok());
  EXPECT_EQ(received->done, 230u);
  EXPECT_EQ(received->total, 231u);
  EXPECT_FALSE(has_session());
}

}  // namespace
}  // namespace zelto::e2e
