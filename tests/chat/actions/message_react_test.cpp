// Reactions against the fake server: the change shown before the answer, the server's copy
// after it, the undo after a refusal, and the reaction text as a path segment.

#include "core/chat/actions/message_react.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/chat/apply/apply_message_changes.hpp"
#include "core/chat/apply/reaction_apply_local.hpp"
#include "tests/chat/actions/actions_fixture.hpp"

namespace zelto::chat::actions_testing {
namespace {

// Tests reactions first in their two pure parts, the change to a message's reaction list and the
// encoding of the text for the path, and then as a whole through chat_react. An accepted reaction
// on a loaded message shows two copies: the local change at the old rev, then the server's copy at
// a higher one. After a refusal the second copy is the previous message, unless a newer one has
// arrived meanwhile. Texts out of bounds, encrypted chats without an engine and unreadable history
// must stop the command before the first copy is shown.
const std::string thumbs_up = "\xF0\x9F\x91\x8D";

// The segment is inserted as it is, so callers pass it already percent-encoded.
std::string reaction_path(std::int64_t seq, std::string_view segment) {
  return "/v1/messages/" + message_id(seq).to_string() + "/reactions/" + std::string(segment);
}

// An emoji without an entry gives an empty list, so a comparison with the expected ids fails
// cleanly instead of reading a missing entry.
std::vector<Uuid> ids_of(const core::Message& m, const std::string& emoji) {
  for (const auto& r : m.reactions) {
    if (r.emoji == emoji) return r.user_ids;
  }
  return {};
}

TEST(ReactionApplyLocal, changes_the_list_as_the_person_reacts) {
  const core::Reaction heart{"h", 2, {bob, alice}};
  const core::Reaction other{"x", 1, {bob}};
  struct Case {
    std::string name;
    std::vector<core::Reaction> before;
    std::string emoji;
    bool on;
    std::vector<core::Reaction> after;
  };
  // Alice is the one reacting. The heart entry already holds bob and alice, so joining again keeps
  // its count at 2, and leaving makes it 1 with bob alone, in the same place in the list. An entry
  // goes when its last person leaves, and "h" and "H" are separate entries.
  const std::vector<Case> cases = {
      {"new entry goes last", {other}, "h", true, {other, {"h", 1, {alice}}}},
      {"joins an entry once", {heart, other}, "h", true, {heart, other}},
      {"leaves an entry", {heart, other}, "h", false, {{"h", 1, {bob}}, other}},
      {"an emptied entry goes", {other, {"h", 1, {alice}}}, "h", false, {other}},
      {"off without an entry", {other}, "h", false, {other}},
      {"compared byte for byte", {heart}, "H", true, {heart, {"H", 1, {alice}}}},
  };
  for (const Case& c : cases) {
    core::Message m = message(1);
    m.reactions = c.before;
    reaction_apply_local(m, c.emoji, alice, c.on);
    EXPECT_EQ(m.reactions, c.after) << c.name;
  }
}

TEST(ReactionPathSegment, trims_bounds_and_encodes_the_text) {
  struct Case {
    std::string emoji;
    std::optional<std::string> segment;
  };
  // Eight of these make 32 bytes, the longest text accepted; one more "a" makes 33 and is refused.
  // The limit applies before encoding, as the encoded form of the 32 bytes is 96 characters long.
  const std::string four = "\xF0\x9F\x98\x80";  // four bytes
  std::string thirty_two;
  std::string encoded_thirty_two;
  for (int i = 0; i < 8; ++i) {
    thirty_two += four;
    encoded_thirty_two += "%F0%9F%98%80";
  }
  // Tabs and line breaks inside the text are dropped, while an inner space is encoded as %20. A
  // slash, question mark or hash would otherwise end the segment. "." and ".." are refused even
  // after trimming, because as path segments they mean the current and the parent level.
  const std::vector<Case> cases = {
      {" " + thumbs_up + " ", "%F0%9F%91%8D"},
      {"\u3000ok\u00a0", "ok"},
      {"a\tb\nc", "abc"},
      {"a b/c?#%", "a%20b%2Fc%3F%23%25"},
      {thirty_two, encoded_thirty_two},
      {thirty_two + "a", std::nullopt},
      {"", std::nullopt},
      {" \u3000\t", std::nullopt},
      {".", std::nullopt},
      {" .. ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(reaction_path_segment(c.emoji), c.segment) << c.emoji;
}

using ReactTest = ActionTest;

TEST_F(ReactTest, a_reaction_shows_at_once_then_as_the_server_has_it_and_comes_off_again) {
  serve_and_load(1);
  sink->take();
  ASSERT_EQ(code_of(run(chat_react(*client, message_id(1), " " + thumbs_up + " ", true))), "ok");
  EXPECT_EQ(sent("PUT", reaction_path(1, "%F0%9F%91%8D")).size(), 1u);
  auto copies = shown(1);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(ids_of(copies[0], thumbs_up), std::vector<Uuid>{alice}) << "before the answer";
  // The local change leaves rev at 0. Only the server's copy raises it, which is how the two
  // copies are told apart.
  EXPECT_EQ(copies[0].rev, 0);
  EXPECT_EQ(ids_of(copies[1], thumbs_up), std::vector<Uuid>{alice});
  EXPECT_EQ(copies[1].rev, 1);

  ASSERT_EQ(code_of(run(chat_react(*client, message_id(1), thumbs_up, false))), "ok");
  EXPECT_EQ(sent("DELETE", reaction_path(1, "%F0%9F%91%8D")).size(), 1u);
  // Alice was the only one on the entry, so taking her reaction off removes the entry altogether.
  EXPECT_TRUE(loaded(1)->reactions.empty());
  EXPECT_EQ(loaded(1)->rev, 2);
}

TEST_F(ReactTest, a_text_out_of_bounds_is_refused_before_anything_happens) {
  serve_and_load(1);
  sink->take();
  // One text is a byte too long, one is empty after trimming and one is a dot segment.
  for (const std::string& emoji : {std::string(33, 'a'), std::string(" "), std::string("..")}) {
    EXPECT_EQ(code_of(run(chat_react(*client, message_id(1), emoji, true))), "reaction.invalid");
  }
  EXPECT_TRUE(server.requests().empty());
  // An empty sink shows that the text is checked before the local change, so no reaction flashes
  // up and vanishes.
  EXPECT_TRUE(sink->take().empty());
}

TEST_F(ReactTest, a_refusal_puts_the_previous_copy_back) {
  serve_and_load(1);
  sink->take();
  server.script("PUT", reaction_path(1, "ok"),
                {fake::FakeResponse::problem(400, "reaction.limit")});
  EXPECT_EQ(code_of(run(chat_react(*client, message_id(1), "ok", true))), "reaction.limit");
  const auto copies = shown(1);
  // The first copy is the reaction shown early, the second the message put back. The comparison
  // with message(1) below covers all its fields, rev included.
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(ids_of(copies[0], "ok"), std::vector<Uuid>{alice});
  EXPECT_TRUE(copies[1].reactions.empty());
  EXPECT_EQ(*loaded(1), message(1));
}

TEST_F(ReactTest, a_refusal_keeps_a_newer_copy_that_arrived_meanwhile) {
  serve_and_load(1);
  auto hold = fake::FakeHold::create();
  auto refusal = fake::FakeResponse::problem(400, "reaction.limit");
  // The hold sits on the scripted answer itself, so the refusal is ready but waits until
  // release().
  refusal.hold = hold;
  server.script("PUT", reaction_path(1, "ok"), {refusal});

  auto reacting = start(chat_react(*client, message_id(1), "ok", true));
  // Makes sure the reaction is in flight before the newer copy is applied; otherwise the two could
  // arrive in the opposite order.
  await_requests(1);
  // Rev 5 is newer than the loaded copy at rev 0. Putting the remembered copy back without a look
  // at the current one would lose "edited elsewhere".
  core::Message newer = message(1, bob, 5);
  newer.body = "edited elsewhere";
  run(chat_apply_changed_message(*client, newer));
  hold->release();

  EXPECT_EQ(code_of(reacting.get()), "reaction.limit");
  EXPECT_EQ(*loaded(1), newer);
}

TEST_F(ReactTest, a_message_no_timeline_holds_is_reacted_on_without_a_local_change) {
  serve(1);
  EXPECT_EQ(code_of(run(chat_react(*client, message_id(1), "ok", true))), "ok");
  EXPECT_EQ(sent("PUT", reaction_path(1, "ok")).size(), 1u);
  // The server's answer does not bring the message into a timeline that did not hold it.
  EXPECT_FALSE(loaded(1).has_value());
}

TEST_F(ReactTest, an_encrypted_chats_message_never_reaches_the_reaction_path) {
  serve_and_load(1);
  state([](ChatState& s) { s.list.conversations[chat_a].encrypted = true; });
  sink->take();
  // Both directions are tried, since taking a reaction off would tell the server about it just as
  // adding one does.
  for (const bool on : {true, false}) {
    EXPECT_EQ(code_of(run(chat_react(*client, message_id(1), "ok", on))), "e2e.unavailable");
  }
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(shown(1).empty());
}

TEST_F(ReactTest, when_the_stored_history_cannot_be_read_nothing_is_shown_or_sent) {
  serve_and_load(1);
  // Without the stored history the chat might be an encrypted one, so the command ends before the
  // local change as well as before the request.
  history->fail_reads();
  sink->take();
  EXPECT_EQ(code_of(run(chat_react(*client, message_id(1), "ok", true))), "client.storage");
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(shown(1).empty());
}

}  // namespace
}  // namespace zelto::chat::actions_testing
