// Both computers of a link with their real engines and chat clients, against one fake key
// service: the new one begins, the old one approves with the code, and the page's polling of
// both sides runs the link to "done", with the encrypted chat joined and its history moved.

#include <optional>
#include <string>
#include <vector>

#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/trust_store.hpp"
#include "core/e2e/link/link_approve.hpp"
#include "core/e2e/link/link_approve_step.hpp"
#include "core/e2e/link/link_begin.hpp"
#include "core/e2e/link/link_moved.hpp"
#include "core/e2e/link/link_step.hpp"
#include "core/store/history_rows.hpp"
#include "tests/engine/engine_client_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

const std::string team_chat = "c0000000-0000-4000-8000-0000000000aa";

class TwoDevicesLinkTest : public EngineClientTest {
 protected:
  // A row of the device's local history in the chat; its id.
  std::string add_history_row(TestDevice& device, std::int64_t seq, const std::string& text) {
    core::NewStoredMessage row;
    row.id = fresh_id();
    row.conversation_id = uuid(team_chat);
    row.seq = seq;
    row.sender = "chat:" + alice + ":" + device_a1;
    row.created_at_ms = 1700000000000 + seq;
    row.body.assign(text.begin(), text.end());
    row.search_key = text;
    const auto account = run(core::session_open_account(*device.session));
    EXPECT_TRUE(account.has_value());
    core::LocalStore store = device.engine->local_store();
    auto inserted = core::store_insert_message(store, uuid(alice), account->key.view(), row);
    EXPECT_TRUE(inserted.ok() && *inserted);
    return row.id.to_string();
  }

  std::optional<core::StoredMessage> row_of(TestDevice& device, const std::string& id) {
    const auto account = run(core::session_open_account(*device.session));
    if (!account) return std::nullopt;
    core::LocalStore store = device.engine->local_store();
    auto row = core::store_get_message(store, account->user, account->key.view(), uuid(id));
    if (!row) return std::nullopt;
    return *row;
  }
};

std::string name_of(const core::CoreResult<LinkPhase>& phase) {
  return phase ? std::string(link_phase_name(*phase))
               : "error " + std::string(core::err_code(phase.error()));
}

TEST_F(TwoDevicesLinkTest, a_new_computer_is_linked_to_done_with_the_chat_joined_and_its_history) {
  TestDevice& old = device(alice, device_a1);
  const chat_e2e::AccountKey& key = account_key_of(alice);
  ASSERT_TRUE(inspect(old, [&](EngineState* state) {
    return state && chat_e2e::trust_store_account_key(state->client, key).ok();
  }));
  fake::ChatConversation conversation;
  conversation.id = team_chat;
  conversation.kind = "group";
  conversation.encrypted = true;
  conversation.created_by = alice;
  conversation.members.push_back({alice});
  chats.add_conversation(std::move(conversation));
  ASSERT_TRUE(start_chat(old, team_chat, {alice}).ok());
  list_chat(old, team_chat, core::ConversationKind::group, std::nullopt, true);
  const std::vector<std::string> ids = {add_history_row(old, 1, "first words"),
                                        add_history_row(old, 2, "second words"),
                                        add_history_row(old, 3, "third words")};

  TestDevice& fresh = device(alice, device_a2, false);
  auto begun = run(e2e_link_begin(fresh.engine, *random));
  ASSERT_TRUE(begun.ok()) << core::err_code(begun.error());
  auto approved = run(e2e_link_approve(old.engine, begun->link_id,
                                       base::SecretString(begun->code.view()), std::nullopt));
  ASSERT_TRUE(approved.ok()) << core::err_code(approved.error());

  DeviceClient& new_side = client_of(fresh);
  DeviceClient& old_side = client_of(old);
  std::string new_phase = "waiting";
  std::string old_phase = "waiting";
  for (int turn = 0; turn < 40 && !(new_phase == "done" && old_phase == "done"); ++turn) {
    if (new_phase != "done") {
      new_phase = name_of(run(e2e_link_step(*new_side.client, *new_side.port)));
    }
    if (old_phase != "done") {
      old_phase = name_of(run(e2e_link_approve_step(*old_side.client, *old_side.port)));
    }
    SCOPED_TRACE("turn " + std::to_string(turn));
    ASSERT_TRUE(new_phase == "waiting" || new_phase == "confirmed" || new_phase == "moving" ||
                new_phase == "done")
        << new_phase;
    ASSERT_TRUE(old_phase == "waiting" || old_phase == "confirmed" || old_phase == "moving" ||
                old_phase == "done")
        << old_phase;
  }
  EXPECT_EQ(new_phase, "done");
  EXPECT_EQ(old_phase, "done");

  const LinkProgress moved = run(e2e_link_moved(fresh.engine)).value();
  EXPECT_EQ(moved.done, 3u);
  EXPECT_EQ(moved.total, 3u);
  const std::vector<std::string> texts = {"first words", "second words", "third words"};
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto row = row_of(fresh, ids[i]);
    ASSERT_TRUE(row.has_value()) << ids[i];
    EXPECT_EQ(row->conversation_id, uuid(team_chat));
    EXPECT_EQ(row->body, std::vector<std::uint8_t>(texts[i].begin(), texts[i].end()));
  }
  EXPECT_TRUE(inspect(fresh, [](EngineState* state) {
    auto group = chat_e2e::client_group_of_chat(state->client, team_chat);
    return group.ok() && group.value().has_value();
  })) << "the new computer is in the chat's group";
  EXPECT_TRUE(keys.device(alice, device_a2).has_value());
}

}  // namespace
}  // namespace zelto::e2e
