// Forwarding against the fake server: the checks made before anything is sent, the request's
// shape and the copies the server makes, applied as new messages of the target chat.

#include "core/chat/actions/message_forward.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "tests/chat/actions/actions_fixture.hpp"

namespace zelto::chat::actions_testing {
namespace {

// Forwards messages into chat_b with chat_forward and follows them from the list of items to the
// POST body and on to the copies in the target's timeline. Each item pairs a source message with
// the client id its copy will carry, and that id is how the tests recognise copies afterwards. The
// refusal tests check both the code and that no POST was made, since a refusal after sending would
// come too late.
const std::string forward_path = "/v1/conversations/" + chat_b_text + "/forward";

// Item n pairs message n with client id 1000 + n, so a count of 3 gives 1001 to 1003; a count of 0
// gives an empty list.
std::vector<ForwardItem> items_for(std::int64_t count) {
  std::vector<ForwardItem> items;
  for (std::int64_t n = 1; n <= count; ++n) items.push_back({message_id(n), client_id(1000 + n)});
  return items;
}

using ForwardTest = ActionTest;

TEST_F(ForwardTest, one_to_a_hundred_items_are_sent_and_other_counts_refused_first) {
  for (std::int64_t seq = 1; seq <= 100; ++seq) serve(seq);
  // If the history were read first, the answer would be client.storage instead of forward.invalid.
  history->fail_reads();  // the count is checked before anything else
  for (const std::int64_t count : {0, 101}) {
    EXPECT_EQ(code_of(run(chat_forward(*client, chat_b, items_for(count), false))),
              "forward.invalid")
        << count;
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(ForwardTest, the_limits_of_one_and_a_hundred_items_reach_the_server) {
  // The sources are only on the server, not loaded, so a message need not be in the client's state
  // to be forwarded.
  for (std::int64_t seq = 1; seq <= 100; ++seq) serve(seq);
  for (const std::int64_t count : {1, 100}) {
    // Leaves only this round's POST to count; without it the second round would find two.
    server.clear();
    EXPECT_EQ(code_of(run(chat_forward(*client, chat_b, items_for(count), false))), "ok") << count;
    const auto posts = sent("POST", forward_path);
    ASSERT_EQ(posts.size(), 1u) << count;
    EXPECT_EQ(nlohmann::json::parse(posts[0].body)["items"].size(),
              static_cast<std::size_t>(count));
  }
}

TEST_F(ForwardTest, the_body_names_the_pairs_in_order_and_the_copies_are_applied_in_order) {
  serve(1);
  serve(2);
  // The empty timeline gives the copies a place to be added; the find() further down is
  // dereferenced and relies on it.
  state([](ChatState& s) { s.timelines.hold(chat_b) = Timeline{}; });  // the target is open
  sink->take();
  // Message 2 stands before message 1 on purpose: sorting by id or sequence anywhere on the way
  // would change the order and fail the test.
  const std::vector<ForwardItem> items = {{message_id(2), client_id(902)},
                                          {message_id(1), client_id(901)}};
  ASSERT_EQ(code_of(run(chat_forward(*client, chat_b, items, false))), "ok");

  const auto posts = sent("POST", forward_path);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].body,
            R"({"items":[{"message_id":")" + message_id(2).to_string() + R"(","client_msg_id":")" +
                client_id(902).to_string() + R"("},{"message_id":")" + message_id(1).to_string() +
                R"(","client_msg_id":")" + client_id(901).to_string() + R"("}],"silent":false})");
  std::vector<Uuid> applied;
  for (const auto& event : events_of<events::Messages>(sink->take())) {
    if (event.conversation_id != chat_b) continue;
    for (const auto& m : event.messages) {
      // The same copy may appear in more than one event. Only its first appearance is kept, so the
      // comparison is about order and not about repeats.
      if (std::find(applied.begin(), applied.end(), m.client_msg_id) == applied.end()) {
        applied.push_back(m.client_msg_id);
      }
    }
  }
  EXPECT_EQ(applied, (std::vector<Uuid>{client_id(902), client_id(901)}));
  const Timeline target = state([](ChatState& s) { return *s.timelines.find(chat_b); });
  ASSERT_EQ(target.messages.size(), 2u);
  // Messages are keyed by sequence number, so rbegin() is the newest. It is the copy of message 1,
  // the item named second.
  EXPECT_EQ(target.messages.rbegin()->second.body, "message 1");
}

TEST_F(ForwardTest, nothing_involving_an_encrypted_chat_is_sent) {
  // Message 1 is loaded and message 2 is only on the server. The loaded-source case therefore
  // turns on message 1, and the stored-source case on message 2, which the state does not know.
  serve_and_load(1);
  serve(2);
  sink->take();
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string code;
  };
  const std::vector<Case> cases = {
      {"target row encrypted",
       [&] { state([](ChatState& s) { s.list.conversations[chat_b].encrypted = true; }); },
       "e2e.not_allowed"},
      {"target with stored encrypted history", [&] { history->store_chat(chat_b_text); },
       "e2e.not_allowed"},
      {"a source stored as an encrypted chat's",
       [&] { history->store_message(message_id(2), "c0000000-0000-4000-8000-000000000009"); },
       "e2e.not_allowed"},
      {"a loaded source in an encrypted chat",
       [&] { state([](ChatState& s) { s.list.conversations[chat_a].encrypted = true; }); },
       "e2e.not_allowed"},
      {"the stored history cannot be read", [&] { history->fail_reads(); }, "client.storage"},
      {"a direct chat target not encrypted yet",
       [&] {
         // The row's encrypted flag is still false here; being a direct chat is enough for the
         // refusal.
         state(
             [](ChatState& s) { s.list.conversations[chat_b].kind = core::ConversationKind::dm; });
       },
       "e2e.not_allowed"},
  };
  for (const Case& c : cases) {
    // Each case starts from a cleared history and plain rows, so its code comes from its own
    // arrangement and not from an earlier one.
    history->forget();
    // The kind is remembered because the direct chat case overwrites it; it is put back at the end
    // of the round.
    const core::ConversationKind kind_b = state([](ChatState& s) {
      s.list.conversations[chat_a].encrypted = false;
      s.list.conversations[chat_b].encrypted = false;
      return s.list.conversations[chat_b].kind;
    });
    c.arrange();
    const std::vector<ForwardItem> items = {{message_id(1), client_id(901)},
                                            {message_id(2), client_id(902)}};
    EXPECT_EQ(code_of(run(chat_forward(*client, chat_b, items, false))), c.code) << c.name;
    // The requests are not cleared between cases, so a single POST would also fail the cases after
    // it.
    EXPECT_TRUE(sent("POST", forward_path).empty()) << c.name;
    state([&](ChatState& s) { s.list.conversations[chat_b].kind = kind_b; });
  }
}

}  // namespace
}  // namespace zelto::chat::actions_testing
