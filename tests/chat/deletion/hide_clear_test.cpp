// Hiding messages and clearing history through the commands, against the fake server's routes,
// the real "state.db" and the file cache: what leaves the views, the disk and the caches, the
// requests sent and the events the page gets.

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/chat/deletion/cleared_apply.hpp"
#include "core/chat/deletion/group_delete.hpp"
#include "core/chat/deletion/history_clear.hpp"
#include "core/chat/deletion/messages_hide.hpp"
#include "core/chat/deletion/store_apply_deletions.hpp"
#include "tests/chat/deletion/deletion_fixture.hpp"

namespace zelto::chat::testing {
namespace {

// Runs the hide, clear and group delete commands to completion and compares what they leave
// behind. A test signs in, registers the chat on the fake server, seeds the chat state and, where
// the disk matters, stored rows and cache files, then calls a command. The checks follow the
// change through requests, events, loaded state, database and cache. Scripted answers must be set
// before the command runs, and sink->take() empties the sink, so a later take sees only newer
// events.
const Uuid team = uuid(chat_id(1));
const Uuid file_a = uuid("f0000000-0000-4000-8000-00000000000a");
const Uuid file_b = uuid("f0000000-0000-4000-8000-00000000000b");

// A group whose timeline holds seq 1..count, the newest the row's last message.
void load_timeline(ChatState& s, const Uuid& chat, int count,
                   core::ConversationKind kind = core::ConversationKind::group) {
  // Number n serves as map key, seq and message id alike, so a test can name a message by its
  // position. The count must be at least 1, because the last entry is read below, and under 60, as
  // loaded() uses n as the seconds of the timestamp.
  Timeline& timeline = s.timelines.hold(chat);
  for (int n = 1; n <= count; ++n) timeline.messages[n] = loaded(chat, message_id(n), n);
  core::ConversationSummary& row = s.list.conversations[chat];
  row.id = chat;
  row.kind = kind;
  row.last_seq = count;
  row.last_message = timeline.messages.rbegin()->second;
  row.last_message_at = row.last_message->created_at;
}

// An object without "ids" counts as 0, since reading the missing key yields null, whose size is 0.
// A body that is not JSON throws and fails the test.
std::vector<std::size_t> ids_per_request(const std::vector<fake::CapturedRequest>& requests) {
  std::vector<std::size_t> sizes;
  for (const auto& request : requests) {
    sizes.push_back(nlohmann::json::parse(request.body)["ids"].size());
  }
  return sizes;
}

// Takes a half-open range, so 0 and 100 confirm ids[0] to ids[99]; `to` must not exceed
// ids.size().
fake::FakeResponse hidden_answer(const std::vector<Uuid>& ids, std::size_t from, std::size_t to) {
  nlohmann::json hidden = nlohmann::json::array();
  for (std::size_t i = from; i < to; ++i) hidden.push_back(ids[i].to_string());
  return fake::FakeResponse::json(200, nlohmann::json{{"hidden_ids", hidden}}.dump());
}

class HideClearTest : public DeletionTest {};

// 250 ids go out as 100, 100 and 50. The batches are not undone as a whole: when the second is
// refused, the first stays applied, the third is never sent and the command reports the failure.
TEST_F(HideClearTest, hiding_goes_in_batches_of_100_and_stops_at_the_first_refusal) {
  struct Case {
    const char* name;
    bool second_fails;
    std::vector<std::size_t> sent;
    std::vector<std::size_t> applied;
  };
  const Case cases[] = {
      {"all taken", false, {100, 100, 50}, {100, 100, 50}},
      {"the second refused", true, {100, 100}, {100}},
  };
  sign_in();
  chats.add_conversation(group_chat(chat_id(1)));
  std::vector<Uuid> ids;
  for (int n = 1; n <= 250; ++n) ids.push_back(uuid(message_id(n)));
  const std::string path = "/v1/conversations/" + team.to_string() + "/messages/hide";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.clear();
    sink->clear();
    if (c.second_fails) {
      server.script("POST", path,
                    {hidden_answer(ids, 0, 100), fake::FakeResponse::problem(403, "no")});
    }
    const auto outcome = run(chat_hide_messages(*client, team, ids));
    EXPECT_EQ(outcome.ok(), !c.second_fails);
    EXPECT_EQ(ids_per_request(server.requests_to("POST", path)), c.sent);
    std::vector<std::size_t> applied;
    std::size_t from = 0;
    // The events laid end to end must repeat the input: after the first one `from` is 100, so the
    // second is compared with ids 100 to 199. The test loads no message, yet an event is due for
    // each accepted batch.
    for (const auto& hidden : events_of<events::MessagesHidden>(sink->events())) {
      EXPECT_EQ(hidden.ids,
                std::vector<Uuid>(ids.begin() + from, ids.begin() + from + hidden.ids.size()));
      from += hidden.ids.size();
      applied.push_back(hidden.ids.size());
    }
    EXPECT_EQ(applied, c.applied);
  }
  EXPECT_TRUE(run(chat_hide_messages(*client, team, {})).ok());
}

TEST_F(HideClearTest, hidden_messages_leave_the_views_the_stored_history_and_the_cache) {
  sign_in();
  chats.add_conversation(group_chat(chat_id(1)));
  state([&](ChatState& s) {
    load_timeline(s, team, 3);
    // Only the timeline's copy gets the attachment here. load_timeline() has already copied
    // message 3 into the row, so the row's copy is renewed below, and the pin is a third copy that
    // hiding has to remove as well.
    s.timelines.hold(team).messages[3].attachments.push_back({});
    s.timelines.hold(team).messages[3].attachments.back().id = file_a;
    s.list.conversations[team].last_message = s.timelines.hold(team).messages[3];
    s.history.pins[team] = {s.timelines.hold(team).messages[3]};
    s.timelines.hold(team).messages[2].deleted_at = "2025-01-02T00:00:00Z";
  });
  // Stored newest first, so the rows read back as 3, 1 and not by seq. Both share the word
  // "lunch", which shows below that only one entry leaves the index.
  store_message(uuid(message_id(3)), team, 3, "lunch plans");
  store_message(uuid(message_id(1)), team, 1, "lunch menu");
  const auto files = cache_files(file_a, team);
  const Uuid never_stored = uuid(message_id(9));

  ASSERT_TRUE(run(chat_hide_messages(*client, team, {uuid(message_id(3)), never_stored})).ok());

  // The second event is due because message 3 was the row's last one and had to be replaced.
  EXPECT_EQ(kinds_of(sink->take()), (std::vector<std::string>{"messages_hidden", "conversation"}));
  state([&](ChatState& s) {
    EXPECT_EQ(s.timelines.hold(team).messages.size(), 2u);
    EXPECT_TRUE(s.history.pins[team].empty());
    // Seq 2 is deleted, so the newest shown message is seq 1.
    ASSERT_TRUE(s.list.conversations[team].last_message);
    EXPECT_EQ(s.list.conversations[team].last_message->seq, 1);
    EXPECT_EQ(s.list.conversations[team].last_message_at,
              s.timelines.hold(team).messages[1].created_at);
  });
  const std::string chat = team.to_string();
  // A hidden message keeps its row, id and seq but loses its body and search key. The id that was
  // never stored gets such a row as well, with seq 0.
  EXPECT_EQ(stored_rows(), (std::vector<StoredRow>{
                               {message_id(3), chat, 3, false, "", true, true},
                               {message_id(1), chat, 1, true, "lunch menu", false, false},
                               {never_stored.to_string(), chat, 0, false, "", true, true},
                           }));
  EXPECT_EQ(search("plans"), std::vector<std::string>{});
  EXPECT_EQ(search("lunch"), std::vector<std::string>{message_id(1)});
  for (const fs::path& path : files) EXPECT_FALSE(fs::exists(path)) << path;
}

// The server's answer sets the position, not the end of the loaded timeline: 10 messages are
// loaded, the answer says 7, and the mark is inclusive, so 7 goes and 8 stays.
TEST_F(HideClearTest, clearing_to_7_leaves_8_to_10_and_a_mark_that_only_rises) {
  sign_in();
  chats.add_conversation(group_chat(chat_id(1)));
  server.script("POST", "/v1/conversations/" + team.to_string() + "/clear",
                {fake::FakeResponse::json(200, R"({"cleared_seq":7})")});
  state([&](ChatState& s) {
    load_timeline(s, team, 10);
    // Seq 4 lies under the mark, so its cached files must go along with it.
    s.timelines.hold(team).messages[4].attachments.push_back({});
    s.timelines.hold(team).messages[4].attachments.back().id = file_b;
  });
  for (int n = 1; n <= 10; ++n)
    store_message(uuid(message_id(n)), team, n, "word" + std::to_string(n));
  const auto files = cache_files(file_b, team);

  ASSERT_TRUE(run(chat_clear(*client, team, true)).ok());
  const auto clear_body =
      server.requests_to("POST", "/v1/conversations/" + team.to_string() + "/clear");
  ASSERT_EQ(clear_body.size(), 1u);
  EXPECT_EQ(clear_body[0].body, R"({"for_both":true})");

  const auto events = sink->take();
  EXPECT_EQ(kinds_of(events), (std::vector<std::string>{"history_cleared", "conversation"}));
  EXPECT_EQ(events_of<events::HistoryCleared>(events)[0].cleared_seq, 7);
  state([&](ChatState& s) {
    std::vector<std::int64_t> left;
    for (const auto& [seq, m] : s.timelines.hold(team).messages) left.push_back(seq);
    EXPECT_EQ(left, (std::vector<std::int64_t>{8, 9, 10}));
    EXPECT_EQ(s.list.conversations[team].cleared_seq, 7);
    EXPECT_EQ(s.list.conversations[team].last_message->seq, 10);
  });
  for (const fs::path& path : files) EXPECT_FALSE(fs::exists(path)) << path;
  EXPECT_EQ(stored_cleared(team), 7);
  EXPECT_EQ(search("word7"), std::vector<std::string>{});
  EXPECT_EQ(search("word8"), std::vector<std::string>{message_id(8)});

  // A lower position applied again changes nothing at all, and the stored mark never falls.
  run(chat_apply_cleared(*client, team, 5));
  EXPECT_TRUE(sink->take().empty());
  // This goes past the chat state's own check, so the store has to keep 7 against 5 by itself.
  run(store_apply_deletions(*client, {}, team, core::ClearedUpTo{5}));
  EXPECT_EQ(stored_cleared(team), 7);
}

// The direct chat ends at seq 3. A mark of 3 leaves no message, so the row is removed; a mark of 2
// leaves seq 3, so the row is only updated.
TEST_F(HideClearTest,
       a_direct_chat_cleared_to_its_end_leaves_the_list_and_one_cleared_below_stays) {
  struct Case {
    const char* name;
    std::int64_t cleared;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"to its end", 3, {"history_cleared", "conversation_removed"}},
      {"below its end", 2, {"history_cleared", "conversation"}},
  };
  sign_in();
  fake::ChatConversation dm = group_chat(chat_id(2));
  dm.kind = "dm";
  chats.add_conversation(dm);
  const Uuid direct = uuid(chat_id(2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state([&](ChatState& s) {
      // Without this the mark 3 of the first case would still count as applied, and the lower 2 of
      // the second case would change nothing and send no events. load_timeline() then puts back
      // the row that the first case removed.
      s.history.cleared_applied.clear();
      load_timeline(s, direct, 3, core::ConversationKind::dm);
    });
    server.script(
        "POST", "/v1/conversations/" + direct.to_string() + "/clear",
        {fake::FakeResponse::json(200, R"({"cleared_seq":)" + std::to_string(c.cleared) + "}")});
    sink->clear();
    ASSERT_TRUE(run(chat_clear(*client, direct, false)).ok());
    EXPECT_EQ(kinds_of(sink->take()), c.events);
  }
}

TEST_F(HideClearTest, a_deleted_group_is_wiped_and_forgotten_and_a_refusal_changes_nothing) {
  sign_in();
  fake::ChatConversation dm = group_chat(chat_id(2));
  dm.kind = "dm";
  chats.add_conversation(group_chat(chat_id(1)));
  chats.add_conversation(dm);
  const Uuid direct = uuid(chat_id(2));
  state([&](ChatState& s) {
    load_timeline(s, team, 2);
    load_timeline(s, direct, 2, core::ConversationKind::dm);
  });
  store_message(uuid(message_id(1)), team, 1, "secret");
  store_message(uuid(message_id(2)), direct, 1, "kept");

  const auto refused = run(chat_delete_group(*client, direct));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(core::err_code(refused.error()), "conversation.delete_group_only");
  EXPECT_TRUE(state([&](ChatState& s) { return s.list.conversations.contains(direct); }));

  ASSERT_TRUE(run(chat_delete_group(*client, team)).ok());
  // The sink was not emptied after the refused call, so this single event also shows that the
  // refusal sent none.
  EXPECT_EQ(kinds_of(sink->take()), std::vector<std::string>{"conversation_removed"});
  EXPECT_FALSE(state([&](ChatState& s) { return s.list.conversations.contains(team); }));
  // The largest possible position covers any seq, so the whole group counts as cleared whatever
  // its last message was. The refused chat got no mark at all, which reads as nullopt and not as
  // 0.
  EXPECT_EQ(stored_cleared(team), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(stored_cleared(direct), std::nullopt);
  EXPECT_EQ(search("secret"), std::vector<std::string>{});
  EXPECT_EQ(search("kept"), std::vector<std::string>{message_id(2)});
}

}  // namespace
}  // namespace zelto::chat::testing
