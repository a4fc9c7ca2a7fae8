// Drafts against the fake server: what is sent and kept, what never leaves the client, and which
// of two saves in flight wins.

#include "core/chat/actions/draft_save.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/chat/actions/actions_fixture.hpp"

namespace zelto::chat::actions_testing {
namespace {

// Saves drafts with chat_save_draft and checks the result in up to three places: the PUT requests
// the fake server received, the draft held in the chat state, and the events waiting in the sink.
// A draft without a thread root ends up on the conversation row, one with a root on the open
// thread. Saves that must not be sent still have a fixed answer code, so tests check the code and
// the request count together. Where earlier steps may have left events, sink->take() is called
// first so that the next take covers only the step under test.
const std::string draft_path = "/v1/conversations/" + chat_text + "/draft";

// No thread root is set here, so the result is a draft of the conversation itself; the thread test
// fills in thread_root_id afterwards.
DraftRequest draft(std::string text, std::optional<Uuid> reply = std::nullopt,
                   std::optional<std::string> quote = std::nullopt) {
  return DraftRequest{std::nullopt, std::move(text), reply, std::move(quote)};
}

// Returns a copy made inside state(), so the caller can look at it after the callback has ended.
// at() makes a missing row an error instead of quietly creating one.
std::optional<core::Draft> row_draft(ActionTest& test) {
  return test.state(
      [](ChatState& s) { return s.list.conversations.at(chat_a).draft.to_optional(); });
}

using DraftTest = ActionTest;

TEST_F(DraftTest, a_saved_draft_is_kept_on_the_row_and_shown) {
  ASSERT_EQ(code_of(run(chat_save_draft(*client, chat_a, draft("hello", message_id(3), "> hi")))),
            "ok");
  const auto puts = sent("PUT", draft_path);
  ASSERT_EQ(puts.size(), 1u);
  // The whole body is compared as text, so key order counts and an extra key, such as a thread
  // root on a row draft, would fail the test.
  EXPECT_EQ(puts[0].body, R"({"text":"hello","reply_to_id":")" + message_id(3).to_string() +
                              R"(","reply_quote":"> hi"})");
  ASSERT_TRUE(row_draft(*this).has_value());
  EXPECT_EQ(row_draft(*this)->text, "hello");
  EXPECT_EQ(kinds_of(sink->take()), std::vector<std::string>{"conversation"});
  EXPECT_TRUE(routes.stored_draft(alice_id, chat_text, std::nullopt).has_value());
}

TEST_F(DraftTest, an_empty_answer_clears_the_draft_and_an_unchanged_one_emits_nothing) {
  ASSERT_EQ(code_of(run(chat_save_draft(*client, chat_a, draft("hello")))), "ok");
  // Drops the event of the first save; otherwise the take after the clearing save would return two
  // kinds instead of one.
  sink->take();
  ASSERT_EQ(code_of(run(chat_save_draft(*client, chat_a, draft("  \n")))), "ok");
  // White space is sent as typed, not trimmed. In the raw string \n is the two-character JSON
  // escape. The missing reply goes out as null, while a missing quote has no key at all.
  EXPECT_EQ(sent("PUT", draft_path).back().body, R"({"text":"  \n","reply_to_id":null})");
  EXPECT_FALSE(row_draft(*this).has_value());
  EXPECT_EQ(kinds_of(sink->take()), std::vector<std::string>{"conversation"});

  ASSERT_EQ(code_of(run(chat_save_draft(*client, chat_a, draft("")))), "ok");
  EXPECT_TRUE(sink->take().empty()) << "no draft before, none after";
}

TEST_F(DraftTest, a_quote_without_its_reply_is_neither_sent_nor_kept) {
  ASSERT_EQ(code_of(run(chat_save_draft(*client, chat_a, draft("text", std::nullopt, "quote")))),
            "ok");
  // The quote was passed in, yet its key is absent, because a quote only has meaning beside a
  // reply.
  EXPECT_EQ(sent("PUT", draft_path).back().body, R"({"text":"text","reply_to_id":null})");
  EXPECT_FALSE(row_draft(*this)->reply_quote.has_value());
}

TEST_F(DraftTest, a_draft_with_content_never_leaves_for_an_encrypted_or_direct_chat) {
  struct Case {
    std::string name;
    bool encrypted;
    core::ConversationKind kind;
    DraftRequest request;
    bool sent;
  };
  const std::vector<Case> cases = {
      {"encrypted, text", true, core::ConversationKind::group, draft("secret"), false},
      {"direct, text", false, core::ConversationKind::dm, draft("secret"), false},
      {"direct, reply only", false, core::ConversationKind::dm, draft("", message_id(1)), false},
      {"encrypted, white space clears", true, core::ConversationKind::group, draft(" \u3000"),
       true},
      {"direct, empty clears", false, core::ConversationKind::dm, draft(""), true},
  };
  for (const Case& c : cases) {
    // sent() counts what has been recorded so far, so without this a PUT from one case would be
    // counted in the next.
    server.clear();
    state([&](ChatState& s) {
      s.list.conversations[chat_a].encrypted = c.encrypted;
      s.list.conversations[chat_a].kind = c.kind;
    });
    // The generation must move exactly when a request is made. A save that is held back answers
    // "ok" as well, so the counter and the request count are what tell the two apart.
    const auto before = state([](ChatState& s) { return s.list.draft_generations[chat_a]; });
    EXPECT_EQ(code_of(run(chat_save_draft(*client, chat_a, c.request))), "ok") << c.name;
    EXPECT_EQ(sent("PUT", draft_path).size(), c.sent ? 1u : 0u) << c.name;
    const auto after = state([](ChatState& s) { return s.list.draft_generations[chat_a]; });
    EXPECT_EQ(after != before, c.sent) << c.name;
  }
}

TEST_F(DraftTest, when_the_stored_history_cannot_be_read_only_clearing_is_sent) {
  // With unreadable history the client cannot rule out that the chat is encrypted, so text is
  // refused with client.storage. An empty draft reveals nothing and still goes out.
  history->fail_reads();
  EXPECT_EQ(code_of(run(chat_save_draft(*client, chat_a, draft("maybe secret")))),
            "client.storage");
  EXPECT_TRUE(sent("PUT", draft_path).empty());
  EXPECT_EQ(code_of(run(chat_save_draft(*client, chat_a, draft("")))), "ok");
  EXPECT_EQ(sent("PUT", draft_path).size(), 1u);
}

TEST_F(DraftTest, the_save_started_last_wins_whatever_order_the_answers_come_in) {
  auto hold = fake::FakeHold::create();
  routes.hold_next("v1/conversations/" + chat_text + "/draft", hold);
  auto first = start(chat_save_draft(*client, chat_a, draft("first")));
  // The first request must have reached the server before the second save starts; otherwise the
  // hold could catch the second one and the order under test would be lost.
  await_requests(1);
  ASSERT_EQ(code_of(run(chat_save_draft(*client, chat_a, draft("second")))), "ok");
  hold->release();
  // The overtaken save still reports "ok"; its late answer is just not written over "second".
  EXPECT_EQ(code_of(first.get()), "ok");
  ASSERT_TRUE(row_draft(*this).has_value());
  EXPECT_EQ(row_draft(*this)->text, "second");
}

TEST_F(DraftTest, a_threads_draft_goes_to_the_open_thread_only) {
  const Uuid root = message_id(1);
  // The open thread's root is message 1, the same id the request names, so the answer has a thread
  // to land on.
  state([&](ChatState& s) { s.threads.open_thread = OpenThread{message(1)}; });
  DraftRequest request = draft("in thread");
  request.thread_root_id = root;
  sink->take();
  ASSERT_EQ(code_of(run(chat_save_draft(*client, chat_a, request))), "ok");
  EXPECT_EQ(nlohmann::json::parse(sent("PUT", draft_path).back().body)["thread_root_id"],
            root.to_string());
  const auto thread_draft = state([](ChatState& s) { return s.threads.open_thread->draft; });
  ASSERT_TRUE(thread_draft.has_value());
  EXPECT_EQ(thread_draft->text, "in thread");
  // The row stays without a draft and no event is emitted: a thread's draft changes nothing in the
  // conversation list.
  EXPECT_FALSE(row_draft(*this).has_value());
  EXPECT_TRUE(sink->take().empty());
}

}  // namespace
}  // namespace zelto::chat::actions_testing
