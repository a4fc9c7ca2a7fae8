// Message pins against the fake server: the answer's pin fields are applied, and an answer
// older than what the state holds by then changes nothing.

#include "core/chat/actions/message_pin.hpp"

#include <gtest/gtest.h>

#include "core/chat/apply/apply_message_changes.hpp"
#include "tests/chat/actions/actions_fixture.hpp"

namespace zelto::chat::actions_testing {
namespace {

std::string pin_path(std::int64_t seq) {
  return "/v1/messages/" + message_id(seq).to_string() + "/pin";
}

using PinTest = ActionTest;

TEST_F(PinTest, pinning_and_unpinning_apply_the_answered_message) {
  serve_and_load(1);
  ASSERT_EQ(code_of(run(chat_pin(*client, message_id(1), true))), "ok");
  EXPECT_EQ(sent("PUT", pin_path(1)).size(), 1u);
  EXPECT_TRUE(loaded(1)->pinned_at.has_value());
  EXPECT_EQ(loaded(1)->pinned_by, alice);

  ASSERT_EQ(code_of(run(chat_pin(*client, message_id(1), false))), "ok");
  EXPECT_EQ(sent("DELETE", pin_path(1)).size(), 1u);
  EXPECT_FALSE(loaded(1)->pinned_at.has_value());
  EXPECT_EQ(loaded(1)->rev, 2);
}

TEST_F(PinTest, an_older_answer_never_replaces_a_newer_copy) {
  serve_and_load(1);
  auto hold = fake::FakeHold::create();
  routes.hold_next("v1/messages/" + message_id(1).to_string() + "/pin", hold);

  auto pinning = start(chat_pin(*client, message_id(1), true));
  await_requests(1);
  core::Message newer = message(1, bob, 7);
  newer.body = "edited elsewhere";
  run(chat_apply_changed_message(*client, newer));
  hold->release();

  EXPECT_EQ(code_of(pinning.get()), "ok");
  EXPECT_EQ(*loaded(1), newer);
}

TEST_F(PinTest, a_refusal_changes_nothing) {
  serve_and_load(1);
  server.script("PUT", pin_path(1), {fake::FakeResponse::problem(400, "pin.limit")});
  EXPECT_EQ(code_of(run(chat_pin(*client, message_id(1), true))), "pin.limit");
  EXPECT_EQ(*loaded(1), message(1));
}

// Pins have no encrypted road: whatever the stored history says, the same request is made.
TEST_F(PinTest, a_message_of_an_encrypted_chat_is_pinned_through_the_same_request) {
  serve_and_load(1);
  state([](ChatState& s) { s.list.conversations[chat_a].encrypted = true; });
  history->fail_reads();
  EXPECT_EQ(code_of(run(chat_pin(*client, message_id(1), true))), "ok");
  EXPECT_EQ(sent("PUT", pin_path(1)).size(), 1u);
}

}  // namespace
}  // namespace zelto::chat::actions_testing
