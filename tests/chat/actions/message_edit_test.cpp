// Editing and deleting messages against the fake server: what is sent, what the chat state and
// the page then show, and what is refused before anything is sent.

#include "core/chat/actions/message_edit.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/chat/actions/message_react.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/client/e2e_port.hpp"
#include "tests/chat/actions/actions_fixture.hpp"

namespace zelto::chat::actions_testing {
namespace {

// Runs chat_edit and chat_delete and compares the recorded PATCH and DELETE requests with the
// copies shown to the page and the copy in the timeline. serve() puts a message on the fake server
// only, while serve_and_load() also places it in the client's state, and several tests depend on
// that difference. For encrypted chats the change goes to the end-to-end port instead, which
// ChangePort replaces in order to record calls and give chosen refusals. repeat() builds the long
// texts for the length limits.
std::string repeat(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

std::string edit_path(std::int64_t seq) { return "/v1/messages/" + message_id(seq).to_string(); }

using EditTest = ActionTest;

TEST_F(EditTest, an_own_message_takes_the_trimmed_text_and_the_server_copy_is_shown) {
  serve_and_load(1, alice);
  // U+3000 and U+00A0 are trimmed like ordinary white space, while the space inside "new text"
  // stays.
  ASSERT_EQ(code_of(run(chat_edit(*client, message_id(1), "\u3000 new text\u00a0\n"))), "ok");

  const auto patches = sent("PATCH", edit_path(1));
  ASSERT_EQ(patches.size(), 1u);
  EXPECT_EQ(patches[0].body, R"({"body":"new text"})");
  const auto copies = shown(1);
  ASSERT_FALSE(copies.empty());
  EXPECT_EQ(copies.back().body, "new text");
  // The loaded message starts at rev 0, so rev 1 shows that this copy is the server's answer and
  // not a local guess.
  EXPECT_EQ(copies.back().rev, 1);
  EXPECT_EQ(loaded(1)->body, "new text");
}

TEST_F(EditTest, the_length_is_counted_in_code_points_after_trimming) {
  struct Case {
    std::string body;
    std::string code;
  };
  // U+00E9 takes two bytes in UTF-8, so 4000 of them are 8000 bytes and still pass: bytes are not
  // what is counted. The second case has 4003 code points before trimming and 4000 after. Empty
  // and all-white-space texts get the same message.too_long code as 4001 code points.
  const std::vector<Case> cases = {
      {repeat("\u00e9", 4000), "ok"},
      {"\u3000" + repeat("\u00e9", 4000) + "\u00a0 ", "ok"},
      {repeat("\u00e9", 4001), "message.too_long"},
      {"", "message.too_long"},
      {" \u3000\u00a0\t", "message.too_long"},
  };
  serve_and_load(1, alice);
  for (const Case& c : cases) {
    server.clear();
    EXPECT_EQ(code_of(run(chat_edit(*client, message_id(1), c.body))), c.code) << c.body.size();
    EXPECT_EQ(sent("PATCH", edit_path(1)).size(), c.code == "ok" ? 1u : 0u) << c.body.size();
  }
}

TEST_F(EditTest, only_a_message_the_state_holds_is_edited) {
  // The server has the message in all four cases, so message.not_found together with zero requests
  // can only come from the client's own check.
  serve(1, alice);
  enum class Held { nowhere, row_last_message, pinned_list, timeline };
  for (const Held held :
       {Held::nowhere, Held::row_last_message, Held::pinned_list, Held::timeline}) {
    server.clear();
    // All three places are emptied before one is filled. Without that, a copy left by the previous
    // round would make the message known for the wrong reason.
    state([&](ChatState& s) {
      s.timelines.forget(chat_a);
      s.history.pins.erase(chat_a);
      s.list.conversations[chat_a].last_message.reset();
      if (held == Held::row_last_message)
        s.list.conversations[chat_a].last_message = message(1, alice);
      if (held == Held::pinned_list) s.history.pins[chat_a] = {message(1, alice)};
      if (held == Held::timeline) s.timelines.hold(chat_a).messages[1] = message(1, alice);
    });
    const std::string code = code_of(run(chat_edit(*client, message_id(1), "changed")));
    const bool known = held != Held::nowhere;
    EXPECT_EQ(code, known ? "ok" : "message.not_found") << static_cast<int>(held);
    EXPECT_EQ(sent("PATCH", edit_path(1)).size(), known ? 1u : 0u) << static_cast<int>(held);
  }
}

TEST_F(EditTest, a_refusal_of_the_server_passes_through_and_changes_nothing) {
  // The message is bob's, and the client leaves judging that to the server. Nothing is shown ahead
  // of the answer, so after the refusal there is nothing to undo.
  serve_and_load(1, bob);
  sink->take();
  const auto result = run(chat_edit(*client, message_id(1), "not mine"));
  ASSERT_FALSE(result);
  EXPECT_EQ(core::err_code(result.error()), "message.not_own");
  EXPECT_EQ(loaded(1)->body, "message 1");
  EXPECT_TRUE(shown(1).empty());
}

TEST_F(EditTest, deleting_an_own_message_shows_it_deleted) {
  serve_and_load(1, alice);
  ASSERT_EQ(code_of(run(chat_delete(*client, message_id(1)))), "ok");
  EXPECT_EQ(sent("DELETE", edit_path(1)).size(), 1u);
  const auto copy = loaded(1);
  // A deleted message stays in the timeline as a copy without a body and with deleted_at set; it
  // is not removed.
  EXPECT_FALSE(copy->body.has_value());
  EXPECT_TRUE(copy->deleted_at.has_value());
  ASSERT_FALSE(shown(1).empty());
}

TEST_F(EditTest, deleting_a_message_that_is_not_loaded_is_sent_and_shows_nothing) {
  serve(1, alice);
  // Unlike an edit, a deletion does not need the message in the state: the request goes out, and
  // with no copy to change no Messages event follows.
  ASSERT_EQ(code_of(run(chat_delete(*client, message_id(1)))), "ok");
  EXPECT_EQ(sent("DELETE", edit_path(1)).size(), 1u);
  EXPECT_TRUE(events_of<events::Messages>(sink->take()).empty());
}

// The server has the deletion; the list refresh it causes (someone else's unread message) fails.
TEST_F(EditTest, a_deletion_the_server_accepted_is_done_even_when_the_list_refresh_fails) {
  serve_and_load(2, bob);
  // Bob's message 2 lies above the read mark 1, which makes it unread.
  state([](ChatState& s) { s.list.conversations[chat_a].last_read_seq = 1; });
  // The scripted 204 carries no message, so the deleted_at checked at the end must have been set
  // by the client itself.
  server.script("DELETE", edit_path(2), {fake::FakeResponse::empty(204)});
  chats.fail_next("v1/conversations", fake::FakeResponse::problem(500, "server.error"));

  EXPECT_EQ(code_of(run(chat_delete(*client, message_id(2)))), "ok");
  EXPECT_FALSE(sent("GET", "/v1/conversations").empty()) << "the refresh was tried";
  EXPECT_TRUE(loaded(2)->deleted_at.has_value());
}

TEST_F(EditTest, changes_of_an_encrypted_chats_message_never_use_the_plain_api) {
  serve_and_load(1, alice);
  // With the fixture's own port in place, both commands end in e2e.unavailable. They must not fall
  // back to PATCH or DELETE, which would hand the plain text to the server.
  state([](ChatState& s) { s.list.conversations[chat_a].encrypted = true; });
  EXPECT_EQ(code_of(run(chat_edit(*client, message_id(1), "secret"))), "e2e.unavailable");
  EXPECT_EQ(code_of(run(chat_delete(*client, message_id(1)))), "e2e.unavailable");
  EXPECT_TRUE(sent("PATCH", edit_path(1)).empty());
  EXPECT_TRUE(sent("DELETE", edit_path(1)).empty());
}

// The engine's port as the changes reach it: each call kept, each answered as told.
class ChangePort final : public NoE2e {
 public:
  struct Call {
    Uuid conversation_id;
    Uuid message_id;
    E2eChange change;
  };
  boost::asio::awaitable<core::CoreResult<void>> send_change(CoreClient&, Uuid conversation_id,
                                                             Uuid message_id,
                                                             E2eChange change) override {
    // The call is recorded before the refusal is looked at, so refused changes are counted too.
    calls.push_back({conversation_id, message_id, std::move(change)});
    if (refusal) co_return core::fail(core::err_from_code(*refusal));
    co_return core::CoreResult<void>{};
  }
  std::vector<Call> calls;
  // Unset means success. Once set, it applies to each later call until it is changed.
  std::optional<std::string> refusal;
};

TEST_F(EditTest, changes_of_an_encrypted_chats_own_message_go_through_the_engine) {
  auto port = std::make_shared<ChangePort>();
  // The test keeps its own shared_ptr to the port, so it can read the calls and set a refusal
  // while the client uses the same object.
  change_ports([&](ChatPorts& ports) { ports.e2e = port; });
  serve_and_load(1, alice);
  state([](ChatState& s) { s.list.conversations[chat_a].encrypted = true; });

  // Trimming happens before the engine is asked: the port receives "kept secret" without the outer
  // spaces.
  EXPECT_EQ(code_of(run(chat_edit(*client, message_id(1), "  kept secret "))), "ok");
  EXPECT_EQ(code_of(run(chat_react(*client, message_id(1), "ok", false))), "ok");
  EXPECT_EQ(code_of(run(chat_delete(*client, message_id(1)))), "ok");
  ASSERT_EQ(port->calls.size(), 3u);
  for (const ChangePort::Call& call : port->calls) {
    EXPECT_EQ(call.conversation_id, chat_a);
    EXPECT_EQ(call.message_id, message_id(1));
  }
  // The alternative is asserted first because std::get throws on a different one. The indexes
  // follow the order of the commands above: edit, reaction, deletion.
  ASSERT_TRUE(std::holds_alternative<E2eEdit>(port->calls[0].change));
  EXPECT_EQ(std::get<E2eEdit>(port->calls[0].change).body, "kept secret");
  ASSERT_TRUE(std::holds_alternative<E2eReaction>(port->calls[1].change));
  EXPECT_EQ(std::get<E2eReaction>(port->calls[1].change).emoji, "ok");
  EXPECT_FALSE(std::get<E2eReaction>(port->calls[1].change).on);
  EXPECT_TRUE(std::holds_alternative<E2eDelete>(port->calls[2].change));

  // The engine's refusal is the command's answer; nothing goes to the plain paths.
  port->refusal = "e2e.not_allowed";
  EXPECT_EQ(code_of(run(chat_edit(*client, message_id(1), "again"))), "e2e.not_allowed");
  EXPECT_TRUE(sent("PATCH", edit_path(1)).empty());
  EXPECT_TRUE(sent("DELETE", edit_path(1)).empty());
}

TEST_F(EditTest, deleting_someone_elses_message_of_an_encrypted_chat_goes_to_the_server) {
  serve_and_load(1, bob);
  state([](ChatState& s) { s.list.conversations[chat_a].encrypted = true; });
  server.script("DELETE", edit_path(1), {fake::FakeResponse::empty(204)});
  // The port is not replaced here, and for an own message it would answer e2e.unavailable as in
  // the earlier test. "ok" and one DELETE therefore show that the engine was passed by.
  EXPECT_EQ(code_of(run(chat_delete(*client, message_id(1)))), "ok");
  EXPECT_EQ(sent("DELETE", edit_path(1)).size(), 1u);
}

TEST_F(EditTest, when_the_stored_history_cannot_be_read_nothing_is_sent) {
  serve_and_load(1, alice);
  // The row is not marked encrypted, but without the stored history the client cannot be sure, so
  // it sends neither the new text nor the deletion.
  history->fail_reads();
  EXPECT_EQ(code_of(run(chat_edit(*client, message_id(1), "maybe secret"))), "client.storage");
  EXPECT_EQ(code_of(run(chat_delete(*client, message_id(1)))), "client.storage");
  // requests() covers every method and path, so this also rules out a request to some other
  // address.
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace zelto::chat::actions_testing
