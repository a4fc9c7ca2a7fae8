// The user's own read marks: when the server is told, how the row moves (only forward), and
// what a failed request leaves.

#include "core/chat/actions/read_marks.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "core/chat/apply/read_apply.hpp"
#include "tests/chat/reading/reading_fixture.hpp"

namespace zelto::chat::testing {
namespace {

const std::string read_path = "/v1/conversations/" + team + "/read";

// Tests put rows and timelines straight into the chat state, run chat_mark_read to its end, then
// compare three things: the request the server got, the row as it is now, and the events in the
// sink.
class ReadMarks : public ReadingTest {
 protected:
  // Looks only at the team chat's path; a test that marks another chat has to look up its own.
  bool server_told() { return !server.requests_to("POST", read_path).empty(); }

  // Puts a timeline holding just these messages, keyed by seq, in place for the team chat.
  void load_timeline(const std::vector<core::Message>& messages) {
    Timeline timeline;
    for (const core::Message& m : messages) timeline.messages.emplace(m.seq, m);
    state([&](ChatState& s) { s.timelines.hold(uuid(team)) = timeline; });
  }
};

core::Message message(std::int64_t seq, const std::string& sender, bool deleted = false) {
  core::Message m;
  // Pads the last group of the id to twelve digits: seq 5 gives eleven zeros and a 5. It takes seq
  // from 0 up to twelve digits; with more, the subtraction would wrap round.
  m.id = uuid("ee000000-0000-4000-8000-" + std::string(12 - std::to_string(seq).size(), '0') +
              std::to_string(seq));
  m.conversation_id = uuid(team);
  m.seq = seq;
  m.sender_id = uuid(sender);
  if (deleted) m.deleted_at = "2025-01-02T00:00:00Z";
  return m;
}

TEST_F(ReadMarks, the_server_is_told_only_of_a_mark_that_moves_the_chat_or_clears_its_flag) {
  struct Case {
    const char* name;
    bool has_row;
    std::int64_t last_read_seq;
    bool marked_unread;
    // Whose chat request the row carries, if it has one; it needs has_row, as there is no row to
    // put it on otherwise.
    std::optional<std::string> request_by;
    bool me_known;
    std::int64_t seq;
    bool told;
  };
  // The position is 5 wherever there is a row. Mark 6 is told, while 5 and 4 are not, unless the
  // chat is flagged unread, when 5 is told too. A pending request from bob silences even mark 9 on
  // a flagged chat, but only while the client knows who its user is: with me_id empty the same
  // request holds nothing back.
  const Case cases[] = {
      {"forward", true, 5, false, std::nullopt, true, 6, true},
      {"equal", true, 5, false, std::nullopt, true, 5, false},
      {"behind", true, 5, false, std::nullopt, true, 4, false},
      {"equal but marked unread", true, 5, true, std::nullopt, true, 5, true},
      {"no row", false, 0, false, std::nullopt, true, 1, true},
      {"request by another user", true, 5, true, bob_id, true, 9, false},
      {"request by the user", true, 5, false, alice_id, true, 9, true},
      {"request while the user is unknown", true, 5, false, bob_id, false, 9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases share one client, so the row and the user's id are set anew; the "no row" case depends
    // on the list being empty.
    state([&](ChatState& s) {
      s.list.conversations.clear();
      s.me_id = c.me_known ? std::optional(uuid(alice_id)) : std::nullopt;
    });
    if (c.has_row) {
      put_row(10, c.last_read_seq, 3);
      state([&](ChatState& s) {
        auto& row = s.list.conversations.at(uuid(team));
        row.settings.marked_unread = c.marked_unread;
        if (c.request_by) row.request = core::ChatRequest{"pending", uuid(*c.request_by)};
      });
    }
    server.clear();
    // Empties the sink, so that the events checked below come from this mark alone.
    sink->take();
    ASSERT_TRUE(run(chat_mark_read(*client, uuid(team), c.seq)).ok());
    EXPECT_EQ(server_told(), c.told);
    if (c.told) {
      EXPECT_EQ(nlohmann::json::parse(server.requests_to("POST", read_path)[0].body),
                nlohmann::json({{"seq", c.seq}}));
    } else {
      EXPECT_TRUE(sink->take().empty()) << "nothing to tell, nothing emitted";
    }
  }
}

TEST_F(ReadMarks, a_forward_mark_sets_the_unread_count_from_what_is_known) {
  struct Case {
    const char* name;
    bool timeline_loaded;
    std::int64_t seq;
    std::int64_t unread_after;
  };
  // Loaded after seq 4: bob's 5 and 7 count; alice's own 6 and bob's deleted 8 never do.
  const Case cases[] = {
      {"at the newest, nothing loaded", false, 10, 0},
      {"beyond the newest", false, 12, 0},
      {"below the newest, loaded", true, 4, 2},
      {"below the newest, not loaded: kept", false, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_row(10, 2, 3);
    // Drops what the case before loaded; otherwise the last case would recount from the third
    // one's messages.
    state([](ChatState& s) { s.timelines = Timelines{}; });
    if (c.timeline_loaded) {
      load_timeline(
          {message(5, bob_id), message(6, alice_id), message(7, bob_id), message(8, bob_id, true)});
    }
    sink->take();
    ASSERT_TRUE(run(chat_mark_read(*client, uuid(team), c.seq)).ok());
    // The position is the mark as given, even past the newest message: 12 in a chat whose last seq
    // is 10.
    EXPECT_EQ(row().last_read_seq, c.seq);
    EXPECT_EQ(row().unread_count, c.unread_after);
    EXPECT_EQ(kinds_of(sink->take()), (std::vector<std::string>{"conversation", "read"}));
  }
}

TEST_F(ReadMarks, a_marked_unread_chat_at_the_mark_is_cleared_and_its_position_stays) {
  put_row(10, 5, 1);
  state([](ChatState& s) { s.list.conversations.at(uuid(team)).settings.marked_unread = true; });
  ASSERT_TRUE(run(chat_mark_read(*client, uuid(team), 5)).ok());
  EXPECT_TRUE(server_told());
  // Taken once and kept, because take empties the sink and both events are looked into below.
  const auto events = sink->take();
  ASSERT_EQ(kinds_of(events), (std::vector<std::string>{"conversation", "read"}));
  EXPECT_FALSE(std::get<events::Conversation>(events[0]).item.settings.marked_unread);
  EXPECT_EQ(std::get<events::Read>(events[1]), (events::Read{uuid(team), uuid(alice_id), 5}));
  EXPECT_EQ(row().last_read_seq, 5);
  // Clearing the flag is not reading on: the mark equals the position, so the count of 1 is not
  // worked out again.
  EXPECT_EQ(row().unread_count, 1);
}

TEST_F(ReadMarks, a_failed_request_answers_its_code_and_changes_nothing) {
  put_row(10, 2, 3);
  state([](ChatState& s) { s.list.conversations.at(uuid(team)).settings.marked_unread = true; });
  // Copied after the flag is set, so the comparison at the end covers the flag, the position and
  // the count together.
  const core::ConversationSummary before = row();
  sink->take();
  server.stop();
  // Mark 8 would move the position on from 2 and clear the flag, so either change would show if it
  // were made before the server had answered.
  auto marked = run(chat_mark_read(*client, uuid(team), 8));
  ASSERT_FALSE(marked.ok());
  EXPECT_EQ(core::err_code(marked.error()), "network.offline");
  EXPECT_EQ(row(), before);
  EXPECT_TRUE(sink->take().empty());
}

TEST_F(ReadMarks, an_unknown_chat_is_told_and_only_member_positions_move) {
  const auto other = uuid(chat_id(9));
  fake::ChatConversation chat = group_chat(chat_id(9));
  // The server has to know the chat to accept the mark; the client is given only its details and
  // no list row.
  chats.add_conversation(chat);
  core::Conversation details;
  details.id = other;
  core::Member me;
  me.user.id = uuid(alice_id);
  me.last_read_seq = 1;
  details.members = {me};
  state([&](ChatState& s) { s.list.details.insert_or_assign(other, details); });
  ASSERT_TRUE(run(chat_mark_read(*client, other, 4)).ok());
  EXPECT_FALSE(server.requests_to("POST", "/v1/conversations/" + chat_id(9) + "/read").empty());
  EXPECT_EQ(state([&](ChatState& s) { return s.list.details.at(other).members[0].last_read_seq; }),
            4);
  // Without a row there is no "conversation" event to send; the member's move from 1 to 4 is still
  // reported as "read".
  EXPECT_EQ(kinds_of(sink->take()), (std::vector<std::string>{"read"}));
}

TEST_F(ReadMarks, another_members_mark_only_moves_forward_and_is_always_reported) {
  put_row(10, 2, 3);
  core::Conversation details;
  details.id = uuid(team);
  core::Member bob;
  bob.user.id = uuid(bob_id);
  bob.last_read_seq = 6;
  details.members = {bob};
  state([&](ChatState& s) { s.list.details.insert_or_assign(uuid(team), details); });
  sink->take();
  // Bob stands at 6. Mark 8 moves him; 7 then comes late and leaves him at 8, yet its event still
  // carries 7. The order matters: with 7 first, both would move him forward.
  for (const std::int64_t seq : {8, 7}) {
    chat_apply_read(*client, uuid(team), uuid(bob_id), seq);
    const auto events = sink->take();
    ASSERT_EQ(kinds_of(events), (std::vector<std::string>{"read"})) << seq;
    EXPECT_EQ(std::get<events::Read>(events[0]).seq, seq);
  }
  EXPECT_EQ(
      state([](ChatState& s) { return s.list.details.at(uuid(team)).members[0].last_read_seq; }),
      8);
  EXPECT_EQ(row().last_read_seq, 2) << "another member's mark leaves the user's row";
}

}  // namespace
}  // namespace zelto::chat::testing
