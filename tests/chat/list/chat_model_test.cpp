// The fake server's chat model as the client reads it: history pages around gaps in `seq`,
// their flags and bounds, a newer revision replacing a message, and a refused token.

#include "tests/fake_server/chat_model.hpp"

#include <gtest/gtest.h>

#include "core/api/api_conversations.hpp"
#include "tests/chat/list/chat_fixture.hpp"

namespace zelto::chat::testing {
namespace {

using core::HistoryCursor;

// These tests fill the fake server's chats with messages and read them back through the client's
// own request, core::api_messages_page, so they cover the fake's paging rules and the client's
// reading of the answer together. Each test signs in first, because a page needs the session's
// token, and then adds its chat under chat_id(1), the chat that page() asks for. A message's id is
// built from its seq, so a second message with the same seq and another rev stands for an edit of
// the first, and a real twin has to be given an id of its own.
fake::ChatMessage fake_message(std::int64_t seq, std::int64_t rev = 0, std::string body = "hi") {
  fake::ChatMessage message;
  char id[40];
  std::snprintf(id, sizeof id, "e0000000-0000-4000-8000-%012lld", static_cast<long long>(seq));
  message.id = id;
  message.seq = seq;
  message.rev = rev;
  message.sender_id = bob_id;
  message.body = std::move(body);
  return message;
}

class ChatModelTest : public ChatClientTest {
 public:
  // A missing token is noted with EXPECT because ASSERT cannot be used in a function that returns
  // a value; the request then goes out with an empty token and the caller sees the failure as
  // well.
  core::CoreResult<core::MessagePage> page(HistoryCursor cursor, std::uint32_t limit) {
    const auto token = run(core::session_token(*session));
    EXPECT_TRUE(token);
    const std::string text(token ? token->view() : "");
    return run(core::api_messages_page(session->api(), text, uuid(chat_id(1)), cursor, limit));
  }
  static std::vector<std::int64_t> seqs(const core::MessagePage& page) {
    std::vector<std::int64_t> out;
    for (const auto& message : page.items) out.push_back(message.seq);
    return out;
  }
};

TEST_F(ChatModelTest, history_pages_follow_their_anchor_across_gaps) {
  struct Case {
    const char* name;
    HistoryCursor cursor;
    std::uint32_t limit;
    std::vector<std::int64_t> seqs;
    bool has_more;
    bool has_more_after;
    std::optional<std::int64_t> from_seq;
    std::optional<std::int64_t> to_seq;
  };
  // The chat holds 1, 2, 3, 5, 6 and 8. A limit counts messages, not positions: before 5 with
  // limit 2 gives 2 and 3, with 1 still earlier and 5 still later, so both flags are set. An
  // anchor need not exist: around 7 gives its neighbours 6 and 8. An empty page has no bounds, yet
  // its flags still tell on which side messages lie.
  const std::vector<Case> cases = {
      {"newest", HistoryCursor::newest(), 3, {5, 6, 8}, true, false, 5, 8},
      {"newest_all", HistoryCursor::newest(), 50, {1, 2, 3, 5, 6, 8}, false, false, 1, 8},
      {"before", HistoryCursor::before(5), 2, {2, 3}, true, true, 2, 3},
      {"before_start", HistoryCursor::before(1), 2, {}, false, true, std::nullopt, std::nullopt},
      {"after", HistoryCursor::after(3), 2, {5, 6}, true, true, 5, 6},
      {"after_end", HistoryCursor::after(8), 2, {}, true, false, std::nullopt, std::nullopt},
      {"around", HistoryCursor::around(5), 3, {3, 5, 6}, true, true, 3, 6},
      {"around_a_gap", HistoryCursor::around(7), 2, {6, 8}, true, false, 6, 8},
      {"limit_zero_is_one", HistoryCursor::newest(), 0, {8}, true, false, 8, 8},
  };
  sign_in();
  auto chat = group_chat(chat_id(1));
  for (std::int64_t seq : {1, 2, 3, 5, 6, 8}) chat.messages.push_back(fake_message(seq));
  chats.add_conversation(chat);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto answer = page(c.cursor, c.limit);
    ASSERT_TRUE(answer.ok()) << core::err_code(answer.error());
    EXPECT_EQ(seqs(*answer), c.seqs);
    EXPECT_EQ(answer->has_more, c.has_more);
    EXPECT_EQ(answer->has_more_after, c.has_more_after);
    EXPECT_EQ(answer->from_seq, c.from_seq);
    EXPECT_EQ(answer->to_seq, c.to_seq);
  }
}

TEST_F(ChatModelTest, newest_page_reports_a_newest_seq_beyond_the_kept_messages) {
  sign_in();
  auto chat = group_chat(chat_id(1));
  chat.messages = {fake_message(1)};
  // The floor makes the chat's newest seq 10 although the one message kept has seq 1. The newest
  // page must report 10 as its upper bound, so to_seq may lie beyond the last item.
  chat.last_seq_floor = 10;
  chats.add_conversation(chat);

  auto answer = page(HistoryCursor::newest(), 50);

  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer->to_seq, 10);
}

TEST_F(ChatModelTest, a_message_is_replaced_by_an_equal_or_newer_revision_only) {
  sign_in();
  chats.add_conversation(group_chat(chat_id(1)));
  ASSERT_TRUE(chats.put_message(chat_id(1), fake_message(4, 2, "second")));
  // The result tells whether the chat exists, not whether the message was taken: the stale
  // revision returns true, yet "second" stays. The unknown chat 9 returns false.
  ASSERT_TRUE(chats.put_message(chat_id(1), fake_message(4, 1, "stale")));
  // Added after seq 4 but expected before it, which shows that the page is ordered by seq and not
  // by arrival.
  ASSERT_TRUE(chats.put_message(chat_id(1), fake_message(3, 0, "earlier")));
  EXPECT_FALSE(chats.put_message(chat_id(9), fake_message(1)));

  auto answer = page(HistoryCursor::newest(), 50);

  ASSERT_TRUE(answer.ok());
  ASSERT_EQ(seqs(*answer), (std::vector<std::int64_t>{3, 4}));
  EXPECT_EQ(answer->items[1].body, "second");
  EXPECT_EQ(answer->items[1].rev, 2);
}

TEST_F(ChatModelTest, two_messages_may_share_a_seq_for_duplicate_tests) {
  sign_in();
  auto chat = group_chat(chat_id(1));
  // Its own id keeps the twin a separate message; both must come back, since the fake does not
  // merge messages by seq.
  auto twin = fake_message(2);
  twin.id = "e0000000-0000-4000-8000-0000000000ff";
  chat.messages = {fake_message(2), twin};
  chats.add_conversation(chat);

  auto answer = page(HistoryCursor::newest(), 50);

  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(seqs(*answer), (std::vector<std::int64_t>{2, 2}));
}

TEST_F(ChatModelTest, chats_of_others_are_not_found_and_a_bad_token_is_refused) {
  sign_in();
  auto theirs = group_chat(chat_id(1));
  // Replaces the default members, so alice is not in the chat; she gets the same code as for a
  // chat that does not exist.
  theirs.members = {{bob_id, "owner", 0, false}};
  chats.add_conversation(theirs);

  auto answer = page(HistoryCursor::newest(), 50);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(core::err_code(answer.error()), "conversation.not_found");

  // Asks for the same chat that alice may not see, so the code also shows that the token is
  // checked before the membership.
  auto refused = run(core::api_messages_page(session->api(), "tok-unknown", uuid(chat_id(1)),
                                             HistoryCursor::newest(), 50));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(core::err_code(refused.error()), "auth.unauthenticated");
}

}  // namespace
}  // namespace zelto::chat::testing
