// The saved-messages chat from the fake server: its details stored and shown, the list reloaded
// only when the chat is missing from it, and failures as their error codes.

#include "core/chat/list/saved_chat.hpp"

#include <gtest/gtest.h>

#include "core/chat/list/list_refresh.hpp"
#include "tests/chat/search/search_fixture.hpp"

namespace zelto::chat::testing {
namespace {

// Runs chat_saved against the fake server and checks three traces it leaves: the stored details,
// the events shown and the requests made. The call fetches the saved chat, stores and shows its
// details, and reloads the conversation list only if the chat is not in it. The tests choose the
// path by what they do first: refreshing the list beforehand, leaving it empty, or scripting a
// failure for one of the two requests. Taking the sink's events empties it, so a check sees only
// what came since the last take.
class SavedChatTest : public SearchTest {
 public:
  const std::string saved_id = chat_id(9);

  void add_saved_chat() {
    fake::ChatConversation chat;
    chat.id = saved_id;
    chat.kind = "saved";
    chat.created_by = alice_id;
    chat.members = {{alice_id, "owner", 0, true}};
    chats.add_conversation(chat);
    routes.set_saved(saved_id);
  }

  // Looks in the details, which are kept apart from the list's conversations: a chat can have its
  // details stored while the list does not hold it yet.
  bool stored() {
    return state([&](const ChatState& s) { return s.list.details.contains(uuid(saved_id)); });
  }
};

TEST_F(SavedChatTest, a_listed_chat_is_stored_and_shown_without_a_refresh) {
  sign_in();
  add_saved_chat();
  // Brings the chat into the list first. The events and requests this causes are then dropped, so
  // the counts below belong to chat_saved alone.
  ASSERT_TRUE(run(chat_refresh_list(*client)).ok());
  sink->take();
  server.clear();

  auto id = run(chat_saved(*client));

  ASSERT_TRUE(id.ok()) << core::err_code(id.error());
  EXPECT_EQ(*id, uuid(saved_id));
  EXPECT_TRUE(stored());
  EXPECT_EQ(kinds_of(sink->take()), std::vector<std::string>{"details"});
  EXPECT_EQ(requests_to("/v1/me/saved"), 1u);
  EXPECT_EQ(requests_to("/v1/conversations"), 0u);
}

TEST_F(SavedChatTest, a_missing_chat_is_shown_before_the_list_refresh_brings_it) {
  sign_in();
  add_saved_chat();

  // The list has not been loaded here, so the chat is missing from it and a reload follows. The
  // expected events are compared in order: details first, then conversations.
  auto id = run(chat_saved(*client));

  ASSERT_TRUE(id.ok()) << core::err_code(id.error());
  EXPECT_EQ(kinds_of(sink->take()), (std::vector<std::string>{"details", "conversations"}));
  EXPECT_TRUE(
      state([&](const ChatState& s) { return s.list.conversations.contains(uuid(saved_id)); }));
}

TEST_F(SavedChatTest, a_failed_refresh_fails_but_keeps_the_details) {
  sign_in();
  add_saved_chat();
  // Only the list request fails. The saved chat has been fetched by then, so the call returns the
  // refresh error while the details already stored and shown remain.
  chats.fail_next("v1/conversations", fake::FakeResponse::problem(503, "server.unavailable"));

  auto id = run(chat_saved(*client));

  ASSERT_FALSE(id.ok());
  EXPECT_EQ(core::err_code(id.error()), "server.unavailable");
  EXPECT_TRUE(stored());
  EXPECT_EQ(kinds_of(sink->take()), std::vector<std::string>{"details"});
}

TEST_F(SavedChatTest, a_failed_fetch_stores_and_shows_nothing) {
  struct Case {
    const char* name;
    std::optional<fake::FakeResponse> answer;  // none: the model's own (no saved chat)
    std::string code;
  };
  // The first case relies on add_saved_chat not being called in this test, so the model has no
  // saved chat to answer with.
  const std::vector<Case> cases = {
      {"missing", std::nullopt, "conversation.not_found"},
      {"not_a_chat", fake::FakeResponse::json(200, R"({"id":"x"})"), "client.protocol"},
      {"revoked", fake::FakeResponse::problem(401, "auth.session_revoked"), "auth.session_revoked"},
  };
  sign_in();  // the session-ending case goes last
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.answer) routes.answer_next("v1/me/saved", *c.answer);

    auto id = run(chat_saved(*client));

    ASSERT_FALSE(id.ok());
    EXPECT_EQ(core::err_code(id.error()), c.code);
    EXPECT_FALSE(stored());
    EXPECT_TRUE(sink->take().empty());
    // The request log is not cleared between cases, so this count covers all cases run so far: a
    // failed fetch must not go on to the list.
    EXPECT_EQ(requests_to("/v1/conversations"), 0u);
  }
  // Checked after the loop because the last case, the revoked session, is the one that drops the
  // token.
  EXPECT_FALSE(run(core::session_token(*session)));
}

TEST_F(SavedChatTest, without_a_session_fails_before_any_request) {
  auto id = run(chat_saved(*client));
  ASSERT_FALSE(id.ok());
  EXPECT_EQ(core::err_code(id.error()), "client.wrong_state");
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace zelto::chat::testing
