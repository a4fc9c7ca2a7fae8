// The new computer's side of a link, driven step by step as the page drives it, against a
// scripted old computer posting through the fake relay.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "chat-e2e/client/trust_store.hpp"
#include "tests/engine/link/new_device_fixture.hpp"
#include "tests/fake_server/link_scripts.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

// Two chats let a test give one of them a cleared range while the other has none, so a row's fate
// can be told by chat as well as by seq.
const std::string chat_one = "c0000000-0000-4000-8000-000000000001";
const std::string chat_two = "c0000000-0000-4000-8000-000000000002";

// The text is 36 characters, so 37 bytes hold it with its terminator. The number is zero-padded to
// twelve digits: message_id(2) ends in 000000000002. Different numbers give different ids, so
// tests keep their rows apart by number range, such as 901 to 903 or 10000 and up.
std::string message_id(int n) {
  char text[37];
  std::snprintf(text, sizeof text, "e0000000-0000-4000-8000-%012d", n);
  return text;
}

// Turns a phase or an error into one string, so a failed comparison prints the error code instead
// of only saying there was no phase. The "error " prefix keeps an error from ever matching a phase
// name.
std::string phase_text(const core::CoreResult<LinkPhase>& phase) {
  return phase ? std::string(link_phase_name(*phase))
               : "error " + std::string(core::err_code(phase.error()));
}

// Rows are stored by hand before the link starts, so the pages that arrive later meet one id that
// already exists and one seq range that was cleared. Skipped rows must still be counted, or the
// progress could not reach its total.
TEST_F(NewDeviceLinkTest, a_link_runs_to_done_storing_every_page_and_skipping_what_is_there) {
  // Already stored here, and a range of chat two cleared at seq 5.
  history_exec(
      "INSERT INTO e2e_message (id, conversation_id, seq, sender, created_at_ms, body) VALUES ('" +
      message_id(2) + "', '" + chat_one + "', 2, '" + alice +
      "', 1, x'01');"
      "INSERT INTO e2e_cleared (conversation_id, seq) VALUES ('" +
      chat_two + "', 5);");
  OldComputer old = moving();
  EXPECT_TRUE(hold().has_value()) << "the inbox is held while the history comes";

  // item() has filled in a body and only the search key is cleared here, so the row expected below
  // without a body shows that a deleted message's body does not survive the move.
  chat_e2e::MovedMessage deleted = item(message_id(4), 4, chat_one);
  deleted.deleted = true;
  deleted.search_key.clear();
  // Both pages are posted before a single step, which has to take them both: 3 items and then 2
  // make the 5 counted below. The second page claims a smaller total, 5 after 6, and the larger
  // one must stay.
  old_post(old, old_page_frame(old, page_of(6, {item(message_id(1), 1, chat_one),
                                                item(message_id(2), 2, chat_one), deleted})));
  // Chat two was cleared at seq 5, so the message at seq 4 must not come back, while the one at
  // seq 6 is past the range and is stored.
  old_post(old, old_page_frame(old, page_of(5, {item(message_id(5), 4, chat_two),
                                                item(message_id(6), 6, chat_two)})));
  auto phase = step();
  EXPECT_EQ(phase_text(phase), "moving");
  EXPECT_EQ(moved().done, 5u) << "skipped rows count too";
  EXPECT_EQ(moved().total, 6u) << "the total never goes down";

  // The last page and the end frame arrive in the same step. The page has to be stored before the
  // end closes the session, which brings the count from 5 to 6.
  old_post(old, old_page_frame(old, page_of(6, {item(message_id(7), 7, chat_one)})));
  old_post(old, old_end_frame(old));
  phase = step();
  EXPECT_EQ(phase_text(phase), "done");
  EXPECT_EQ(moved().done, 6u);
  EXPECT_FALSE(has_session());
  EXPECT_FALSE(hold().has_value());
  EXPECT_EQ(deletes_of(old), 1u);

  // Rows come in insertion order. Message 2 leads because it was stored by hand before the link,
  // and it appears once because the moved copy was skipped. Message 5 is absent because its seq
  // lay in the cleared range.
  const std::vector<std::pair<std::string, bool>> rows = history_rows();
  const std::vector<std::pair<std::string, bool>> expected = {{message_id(2), true},
                                                              {message_id(1), true},
                                                              {message_id(4), false},
                                                              {message_id(6), true},
                                                              {message_id(7), true}};
  EXPECT_EQ(rows, expected);

  // The device is usable: registered, the key kept.
  auto held = inspect(fresh(), [](EngineState* state) -> bool {
    auto key = chat_e2e::trust_load_account_key(state->client);
    return key.ok() && key.value().has_value();
  });
  EXPECT_TRUE(held);
  EXPECT_TRUE(keys.device(alice, device_a2).has_value());
  // The finished step removed the session, so a further step finds an empty slot and answers
  // "ended", not "done" again.
  EXPECT_EQ(phase_text(step()), "ended");
}

// A source that has nothing to give.
class EmptyRandom final : public base::RandomSource {
 public:
  // Drawing through fill() would leave no way to report the missing entropy, so any call to it
  // fails the test. The code has to come through fill_or_fail(), whose error can be passed on.
  void fill(std::span<std::uint8_t>) override { ADD_FAILURE() << "fill() on an empty source"; }
  base::Result<void, std::string> fill_or_fail(std::span<std::uint8_t>) override {
    return base::fail(std::string("no entropy here"));
  }
};

// A second begin takes over the slot without a DELETE for the first link. The new session's id is
// read from the slot itself, so the test sees what the engine holds and not only what begin
// answered.
TEST_F(NewDeviceLinkTest, begin_answers_the_code_and_the_servers_expiry_and_replaces_a_session) {
  auto first = begin();
  ASSERT_TRUE(first.ok()) << core::err_code(first.error());
  const std::string code(first->code.view());
  EXPECT_EQ(code.size(), 6u);
  // The code is compared as text and not as a number, since leading zeros count towards its six
  // digits.
  EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }));
  // Only one link exists at this point, so the front of the list is the one just begun. Reading
  // the expiry after the second begin would need to tell the two apart.
  const std::string listed_expiry = keys.change(
      [&](fake::KeyServiceState& state) { return state.account(alice).links.front().expires_at; });
  EXPECT_EQ(first->expires_at, listed_expiry);
  EXPECT_EQ(moved().done, 0u);

  auto second = begin();
  ASSERT_TRUE(second.ok());
  EXPECT_NE(second->link_id, first->link_id);
  EXPECT_TRUE(server.requests_to("DELETE", "/v1/e2e/links/" + first->link_id.to_string()).empty())
      << "the first link is left to expire";
  // The engine goes in as an argument because a coroutine's frame keeps its parameters but not the
  // captures of the lambda that made it.
  const core::Uuid held = run([](E2eEngine& engine) -> boost::asio::awaitable<core::Uuid> {
    auto slot = co_await engine.new_link.lock();
    co_return slot.session()->link_id;
  }(*fresh().engine));
  EXPECT_EQ(held, second->link_id);
}

// One session is begun first, and after each failure the slot must still hold that session's id.
// The revoked session at the end is the exception, as it signs the account out.
TEST_F(NewDeviceLinkTest, begin_failures_leave_the_session_there_was) {
  auto kept = begin();
  ASSERT_TRUE(kept.ok());
  // Answers the link id in the slot, or nothing when the slot is empty, so one comparison tells a
  // kept session from a replaced one and from a dropped one.
  const auto held_link = [&] {
    return run([](E2eEngine& engine) -> boost::asio::awaitable<std::optional<core::Uuid>> {
      auto slot = co_await engine.new_link.lock();
      if (!slot.session()) co_return std::nullopt;
      co_return slot.session()->link_id;
    }(*fresh().engine));
  };

  EmptyRandom empty;
  auto no_code = run(e2e_link_begin(fresh().engine, empty));
  ASSERT_FALSE(no_code.ok());
  EXPECT_EQ(core::err_code(no_code.error()), "e2e.local");
  EXPECT_EQ(held_link(), kept->link_id);

  struct Case {
    const char* name;
    const char* method;
    bool frame;  // the start frame's post, else the link's creation
    fake::KeyServiceScript script;
    std::string code;
  };
  const Case cases[] = {
      {"too many links",
       "POST",
       false,
       {fake::KeyServiceFault::status, 409, "e2e.too_many_links"},
       "e2e.too_many_links"},
      {"start not posted",
       "POST",
       true,
       {fake::KeyServiceFault::status, 500, "server.error"},
       "server.error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The start frame is posted to a path that contains the new link's id, so the fault has to be
    // set up before that link exists. The id is worked out from the service's counter, read afresh
    // for each case because earlier begins may have moved it.
    if (c.frame) {
      // The id the service gives the next link it makes.
      const std::string next_link = keys.change([](fake::KeyServiceState& state) {
        char text[37];
        std::snprintf(text, sizeof text, "e2e00000-0000-4000-8000-%012llu",
                      static_cast<unsigned long long>(state.next_id));
        return std::string(text);
      });
      keys.fail_next("POST", "v1/e2e/links/" + next_link + "/frames", c.script);
    } else {
      keys.fail_next("POST", "v1/e2e/links", c.script);
    }
    auto failed = begin();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(core::err_code(failed.error()), c.code);
    EXPECT_EQ(held_link(), kept->link_id);
  }

  // A revoked session signs the account out, which drops the link it held.
  keys.fail_next("POST", "v1/e2e/links",
                 {fake::KeyServiceFault::status, 401, "auth.session_revoked"});
  // Unlike the cases above, this failure reaches beyond the link: the token is gone afterwards and
  // the slot is empty, although the session in it came from an earlier, successful begin.
  auto revoked = begin();
  ASSERT_FALSE(revoked.ok());
  EXPECT_EQ(core::err_code(revoked.error()), "auth.session_revoked");
  EXPECT_FALSE(run(core::session_token(*fresh().session)).has_value());
  EXPECT_EQ(held_link(), std::nullopt);
}

// The old computer answers with keys made from a different code. The new one has to notice this
// from the answer alone and stop before it posts a confirmation.
TEST_F(NewDeviceLinkTest, a_wrong_code_ends_the_link_with_nothing_sealed_or_stored) {
  std::string code;
  OldComputer old = begun(&code);
  // The code is random, so a fixed wrong one could happen to be right. If the code is "000000" the
  // test uses "111111", and otherwise "000000", which then surely differs.
  const std::string wrong = code == "000000" ? "111111" : "000000";
  old_answer(old, wrong);
  EXPECT_EQ(phase_text(step()), "wrong_code");
  // Both computers post to the same path, so the count covers both sides: one start and one
  // answer. A third post would be the confirmation.
  EXPECT_EQ(
      server.requests_to("POST", "/v1/e2e/links/" + old.link_id.to_string() + "/frames").size(), 2u)
      << "the start and the answer, no confirmation";
  EXPECT_FALSE(has_session());
  EXPECT_EQ(deletes_of(old), 1u);
  EXPECT_TRUE(history_rows().empty());
  EXPECT_FALSE(keys.device(alice, device_a2).has_value());
  EXPECT_EQ(phase_text(step()), "ended");
}

// A malformed answer is an error, unlike a wrong code, which is a phase. Both remove the session
// and delete the link.
TEST_F(NewDeviceLinkTest, a_malformed_answer_fails_with_e2e_local_and_deletes_the_link) {
  struct Case {
    const char* name;
    crypto::Bytes answer;
  };
  crypto::Bytes short_answer(33, 0x00);
  short_answer[0] = 0x02;
  crypto::Bytes wrong_tag(66, 0x00);
  wrong_tag[0] = 0x03;
  const Case cases[] = {{"33 bytes", short_answer}, {"led by 0x03", wrong_tag}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OldComputer old = begun();
    // The start is read but no keys are made from it: the answer is posted as raw bytes, without
    // going through old_answer().
    old_fetch(old);
    old_post(old, c.answer);
    auto phase = step();
    ASSERT_FALSE(phase.ok());
    EXPECT_EQ(core::err_code(phase.error()), "e2e.local");
    EXPECT_FALSE(has_session());
    EXPECT_EQ(deletes_of(old), 1u);
  }
}

// "confirmed" is answered only by the step that takes the answer. Later steps without a new frame
// go back to "waiting", so a caller must not expect to see "confirmed" twice. The inbox is not
// held until the key has come.
TEST_F(NewDeviceLinkTest, steps_without_new_frames_wait_and_an_empty_slot_asks_nothing) {
  EXPECT_EQ(phase_text(step()), "ended");
  OldComputer old = begun();
  EXPECT_EQ(phase_text(step()), "waiting");
  std::string code;
  // This begin replaces the session made above, so the answer has to go to the new link. An answer
  // posted to the first one would no longer be read.
  OldComputer answered = begun(&code);
  old_answer(answered, code);
  EXPECT_EQ(phase_text(step()), "confirmed");
  EXPECT_EQ(phase_text(step()), "waiting") << "the key has not come yet";
  EXPECT_EQ(phase_text(step()), "waiting");
  EXPECT_FALSE(hold().has_value());
}

// The key and a page wait at the relay together. The first step takes the key and joins, leaving
// the count at 0, and the next one stores the page's 2 rows. If the first step moved its read
// position past the page, those rows would be lost.
TEST_F(NewDeviceLinkTest, frames_after_the_key_frame_are_fetched_again_once_the_join_is_sent) {
  OldComputer old = confirmed();
  old_post(old, old_seed_frame(old, account_key_of(alice)));
  old_post(old, old_page_frame(old, page_of(2, {item(message_id(1), 1, chat_one),
                                                item(message_id(2), 2, chat_one)})));
  EXPECT_EQ(phase_text(step()), "moving");
  EXPECT_EQ(moved().done, 0u);
  EXPECT_EQ(phase_text(step()), "moving");
  EXPECT_EQ(moved().done, 2u);
  EXPECT_EQ(history_rows().size(), 2u);
}

TEST_F(NewDeviceLinkTest, a_repeated_blob_is_skipped_but_the_next_fetch_starts_after_it) {
  OldComputer old = moving();
  old_post(old, old_page_frame(old, page_of(1, {item(message_id(1), 1, chat_one)})));
  // The page was the last frame posted, so the last one in the link's list gives its seq. It has
  // to be read before the relay is scripted to repeat that frame.
  const std::int64_t page_seq = keys.change([&](fake::KeyServiceState& state) {
    return state.account(alice).links.front().frames.back().seq;
  });
  fake::link_tamper_frames(keys, old.link_id.to_string(), fake::link_frame_repeated(page_seq));
  EXPECT_EQ(phase_text(step()), "moving") << "the copy would fail to open if it were taken";
  EXPECT_EQ(moved().done, 1u);
  EXPECT_EQ(phase_text(step()), "moving");
  const auto fetches =
      server.requests_to("GET", "/v1/e2e/links/" + old.link_id.to_string() + "/frames");
  ASSERT_FALSE(fetches.empty());
  // The old computer reads the same path, but its last read was inside moving(), so the final
  // request recorded is the second step's. It must ask from the page's seq onwards, or the same
  // frame would come again on every step.
  EXPECT_EQ(fetches.back().query, "after=" + std::to_string(page_seq));
}

// Two clocks run here. The hold restarts with each step, while the silence counts from the join
// and is not restarted by a step that brings no history.
TEST_F(NewDeviceLinkTest, the_inbox_hold_is_renewed_by_every_step_and_silence_ends_as_partial) {
  OldComputer old = moving();
  EXPECT_EQ(hold(), clock->steady_now() + link_hold_for);
  clock->advance(std::chrono::seconds(30));
  EXPECT_EQ(phase_text(step()), "moving");
  EXPECT_EQ(hold(), clock->steady_now() + link_hold_for);

  // 30 s and 150 s make exactly 180 s, which is still within the limit. One nanosecond more passes
  // it, and the move ends as partial.
  clock->advance(std::chrono::seconds(150));  // 180 s since the join was announced
  EXPECT_EQ(phase_text(step()), "moving");
  clock->advance(std::chrono::nanoseconds(1));
  EXPECT_EQ(phase_text(step()), "partial");
  EXPECT_FALSE(has_session());
  EXPECT_FALSE(hold().has_value());
  EXPECT_EQ(deletes_of(old), 1u);
}

// The same loss has two outcomes. Before the key nothing was gained, so the link has simply
// "ended". After it the computer has already joined, so what is missing is only history and the
// answer is "partial".
TEST_F(NewDeviceLinkTest, a_vanished_link_ends_before_the_key_and_is_partial_after_it) {
  OldComputer before = begun();
  fake::link_expire(keys, before.link_id.to_string());
  EXPECT_EQ(phase_text(step()), "ended");
  EXPECT_EQ(deletes_of(before), 0u) << "a gone link is not deleted";
  EXPECT_FALSE(has_session());

  OldComputer after = moving();
  fake::link_expire(keys, after.link_id.to_string());
  EXPECT_EQ(phase_text(step()), "partial");
  EXPECT_FALSE(has_session());
  EXPECT_FALSE(hold().has_value());
}

// The fault is set before the step that takes the key, since the top-up happens within that step.
// The join must still be announced and the device registered, and the link must still be able to
// reach "done".
TEST_F(NewDeviceLinkTest, a_failed_top_up_leaves_the_device_usable_and_the_link_going) {
  OldComputer old = confirmed();
  keys.fail_next("POST", "v1/e2e/key-packages",
                 {fake::KeyServiceFault::status, 500, "server.error"});
  old_post(old, old_seed_frame(old, account_key_of(alice)));
  auto& log = core::testing_support::LogCapture::every_level();
  // The capture is shared and may hold lines from earlier work, so it is emptied first. The line
  // found below then belongs to this step.
  log.take();
  EXPECT_EQ(phase_text(step()), "moving");
  EXPECT_NE(log.take().find("key packages not topped up"), std::string::npos);
  EXPECT_TRUE(has_session());
  EXPECT_TRUE(hold().has_value());
  EXPECT_EQ(old_fetch(old).size(), 2u) << "the join was announced";
  EXPECT_TRUE(keys.device(alice, device_a2).has_value());
  old_post(old, old_end_frame(old));
  EXPECT_EQ(phase_text(step()), "done");
}

// Whatever goes wrong once the key is in, the step answers "partial" and not an error, and it
// removes the session and the hold. No case may leave a row behind, which is why the empty history
// can be checked after each one.
TEST_F(NewDeviceLinkTest, failures_of_a_page_or_the_flow_after_the_key_end_as_partial) {
  struct Case {
    const char* name;
    bool trigger;  // the store refuses the page's second row
    bool too_big;
    bool early_join_done;
  };
  const Case cases[] = {
      {"a failing row rolls the page back", true, false, false},
      {"a page of 5001 items", false, true, false},
      {"a join notice from the old side", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OldComputer old = moving();
    // A temporary trigger lives as long as its database connection and not just for one case, so
    // it is removed here before the next case and once more after the loop.
    history_exec("DROP TRIGGER IF EXISTS temp.refuse_row;");
    if (c.trigger) {
      // Only the second row is refused. Row 901 has been inserted by then, so an empty history
      // afterwards shows that the whole page shares one transaction.
      history_exec("CREATE TEMP TRIGGER refuse_row BEFORE INSERT ON e2e_message WHEN NEW.id = '" +
                   message_id(902) + "' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    }
    if (c.too_big) {
      std::vector<chat_e2e::MovedMessage> items;
      // One item over the largest page that is accepted, which the test of 5000 items stores in
      // full. The two tests together fix the limit on both sides.
      for (int i = 0; i < 5001; ++i) items.push_back(item(message_id(10000 + i), i, chat_one));
      old_post(old, old_page_frame(old, page_of(5001, std::move(items))));
    } else if (c.early_join_done) {
      // This notice belongs to the new computer, which announces its own join with it. It is
      // properly sealed, so it is refused for its direction and not because it cannot be opened.
      old_post(old, old_seal(old, chat_e2e::LinkMessage{chat_e2e::LinkJoinDone{}}));
    } else {
      old_post(old, old_page_frame(old, page_of(3, {item(message_id(901), 1, chat_one),
                                                    item(message_id(902), 2, chat_one),
                                                    item(message_id(903), 3, chat_one)})));
    }
    EXPECT_EQ(phase_text(step()), "partial");
    EXPECT_FALSE(has_session());
    EXPECT_FALSE(hold().has_value());
    EXPECT_EQ(deletes_of(old), 1u);
    EXPECT_TRUE(history_rows().empty()) << "no row of a refused page stays";
  }
  history_exec("DROP TRIGGER IF EXISTS temp.refuse_row;");
}

// The largest page allowed arrives as one frame and is stored and counted within one step.
TEST_F(NewDeviceLinkTest, a_page_of_5000_items_is_stored) {
  OldComputer old = moving();
  std::vector<chat_e2e::MovedMessage> items;
  for (int i = 0; i < 5000; ++i) items.push_back(item(message_id(10000 + i), i, chat_one));
  old_post(old, old_page_frame(old, page_of(5000, std::move(items))));
  EXPECT_EQ(phase_text(step()), "moving");
  EXPECT_EQ(moved().done, 5000u);
  EXPECT_EQ(history_rows().size(), 5000u);
}

// A revoked session is answered as its own error code and not as a phase, and the sign-in is
// cleared with it, so the token can no longer be read.
TEST_F(NewDeviceLinkTest, a_revoked_session_ends_the_sign_in_and_answers_its_code) {
  OldComputer old = begun();
  keys.fail_next("GET", "v1/e2e/links/" + old.link_id.to_string() + "/frames",
                 {fake::KeyServiceFault::status, 401, "auth.session_revoked"});
  auto phase = step();
  ASSERT_FALSE(phase.ok());
  EXPECT_EQ(core::err_code(phase.error()), "auth.session_revoked");
  EXPECT_FALSE(run(core::session_token(*fresh().session)).has_value());
}

// The answer is true only when the cancelled session had already joined. It is false with no
// session and during the handshake, where nothing has been taken over yet.
TEST_F(NewDeviceLinkTest, cancel_removes_the_session_in_every_phase) {
  const std::size_t asked = server.requests().size();
  auto none = cancel();
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(*none);
  EXPECT_EQ(server.requests().size(), asked) << "no session, no request";

  OldComputer waiting = begun();
  auto during_handshake = cancel();
  ASSERT_TRUE(during_handshake.ok());
  EXPECT_FALSE(*during_handshake);
  EXPECT_EQ(deletes_of(waiting), 1u);
  EXPECT_FALSE(has_session());
  EXPECT_EQ(phase_text(step()), "ended");

  OldComputer old = moving();
  old_post(old, old_page_frame(old, page_of(4, {item(message_id(1), 1, chat_one)})));
  EXPECT_EQ(phase_text(step()), "moving");
  // Counted just before the cancel, so that the growth checked below comes from the cancel itself:
  // with the hold lifted, the encrypted sync reads the inbox again.
  const std::size_t reads = inbox_reads();
  auto while_moving = cancel();
  ASSERT_TRUE(while_moving.ok());
  EXPECT_TRUE(*while_moving);
  EXPECT_EQ(deletes_of(old), 1u);
  EXPECT_FALSE(hold().has_value());
  EXPECT_GT(inbox_reads(), reads) << "the encrypted sync ran again";
  EXPECT_EQ(history_rows().size(), 1u) << "what came over stays";
  EXPECT_EQ(moved().done, 1u) << "the counts stay until the next begin";
  auto again = cancel();
  ASSERT_TRUE(again.ok());
  EXPECT_FALSE(*again);
}

// A join passes through two failures here, first the chat list and then the relay. Both are
// answered as "moving", so the phase alone does not tell whether the old computer has been told.
TEST_F(NewDeviceLinkTest, a_failing_join_is_tried_again_and_an_unposted_notice_waits_in_the_queue) {
  OldComputer old = confirmed();
  old_post(old, old_seed_frame(old, account_key_of(alice)));
  // The list does not refresh: the join fails, is tried again, and no frame is fetched meanwhile.
  chats.fail_next("v1/conversations", fake::FakeResponse::problem(503, "server.error"));
  EXPECT_EQ(phase_text(step()), "moving");
  EXPECT_TRUE(old_fetch(old).empty()) << "nothing announced";
  const std::string frames_path = "/v1/e2e/links/" + old.link_id.to_string() + "/frames";
  // old_fetch() reads from this same path, so the count is taken after the call above and compared
  // before the next one. Moving either of them would add the old computer's reads to the new
  // one's.
  const std::size_t fetches = server.requests_to("GET", frames_path).size();

  // The join now goes through, but the relay is busy for its notice.
  fake::link_busy_next(keys, old.link_id.to_string(), 1);
  EXPECT_EQ(phase_text(step()), "moving");
  EXPECT_EQ(server.requests_to("GET", frames_path).size(), fetches)
      << "a joining step polls nothing";
  EXPECT_TRUE(old_fetch(old).empty()) << "the notice is still queued";

  // The next step posts the queue before it fetches.
  EXPECT_EQ(phase_text(step()), "moving");
  // The join record and the notice arrive together and once each, although it took three steps to
  // get them out.
  EXPECT_EQ(old_fetch(old).size(), 2u);
  EXPECT_TRUE(hold().has_value());
}

// The DELETE cannot reach the service, yet the session and the hold go and the answer is true, as
// the key had been taken. Being offline is not a sign-out, so the token stays.
TEST_F(NewDeviceLinkTest, cancel_offline_still_removes_a_session_that_held_the_key) {
  OldComputer old = moving();
  keys.set_offline(true);
  auto cancelled = cancel();
  keys.set_offline(false);
  ASSERT_TRUE(cancelled.ok()) << core::err_code(cancelled.error());
  EXPECT_TRUE(*cancelled);
  EXPECT_FALSE(has_session());
  EXPECT_FALSE(hold().has_value());
  EXPECT_TRUE(run(core::session_token(*fresh().session)).has_value());
}

// Before the key is accepted, a frame that does not fit is an error with a code, and the device
// must not end up registered. The same kind of frame after the key only makes the move partial.
TEST_F(NewDeviceLinkTest, frames_that_do_not_fit_before_the_key_fail_the_link) {
  struct Case {
    const char* name;
    // A function and not ready bytes, because sealing needs the old computer's channel, which
    // exists only once confirmed() has run for that case's link.
    std::function<crypto::Bytes(OldComputer&)> frame;
    std::function<void()> listed;  // what the directory lists for the person
    std::string code;
  };
  // Puts the right key back in the directory. Each case sets its own listing before its link
  // begins, so none depends on what an earlier one left there.
  const auto listed_right = [this] {
    keys.set_account_key(alice, b64(account_key_of(alice).public_key));
  };
  const Case cases[] = {
      {"history before the key",
       [this](OldComputer& old) {
         return old_page_frame(old, page_of(1, {item(message_id(1), 1, chat_one)}));
       },
       listed_right, "e2e.link_broken"},
      {"a join notice",
       [this](OldComputer& old) {
         return old_seal(old, chat_e2e::LinkMessage{chat_e2e::LinkJoinDone{}});
       },
       listed_right, "e2e.link_broken"},
      {"the end before the history", [this](OldComputer& old) { return old_end_frame(old); },
       listed_right, "e2e.link_broken"},
      {"a key the directory does not list",
       [this](OldComputer& old) { return old_seed_frame(old, new_account_key()); }, listed_right,
       "e2e.link_broken"},
      {"no key in the directory",
       [this](OldComputer& old) { return old_seed_frame(old, account_key_of(alice)); },
       [this] {
         // The old computer sends the correct key here, but with nothing listed there is nothing
         // to compare it with. That gives "e2e.no_recovery", while a key that differs from the
         // listed one gives "e2e.link_broken".
         keys.change([](fake::KeyServiceState& state) {
           state.account(alice).account_key.reset();
           return 0;
         });
       },
       "e2e.no_recovery"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.listed();
    OldComputer old = confirmed();
    old_post(old, c.frame(old));
    auto phase = step();
    ASSERT_FALSE(phase.ok()) << phase_text(phase);
    EXPECT_EQ(core::err_code(phase.error()), c.code);
    EXPECT_FALSE(has_session());
    EXPECT_EQ(deletes_of(old), 1u);
    EXPECT_FALSE(hold().has_value());
    EXPECT_FALSE(keys.device(alice, device_a2).has_value()) << "not registered";
  }
}

// Each frame is sealed on the real channel and opens correctly, so it is refused for its content
// or its place in the flow. Even the right account key ends the move when it is sent a second
// time.
TEST_F(NewDeviceLinkTest, frames_that_do_not_fit_after_the_key_end_as_partial) {
  struct Case {
    const char* name;
    std::function<crypto::Bytes(OldComputer&)> frame;
  };
  const Case cases[] = {
      {"a second key",
       [this](OldComputer& old) { return old_seed_frame(old, account_key_of(alice)); }},
      {"a join record from the old side",
       [this](OldComputer& old) {
         // The record itself is well formed, but it is one that the new computer sends and so does
         // not fit when it comes from the old side.
         chat_e2e::MovedJoined joined;
         joined.chats.push_back(chat_one);
         return old_seal(old, chat_e2e::LinkMessage{chat_e2e::LinkData{
                                  chat_e2e::moved_write(chat_e2e::Moved{joined})}});
       }},
      {"data that is no record",
       [this](OldComputer& old) {
         // The frame is a valid data message whose content is plain text, so the failure comes
         // from reading the record and not from opening the frame.
         return old_seal(old, chat_e2e::LinkMessage{chat_e2e::LinkData{
                                  crypto::to_secret(crypto::label_bytes("not a record"))}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OldComputer old = moving();
    old_post(old, c.frame(old));
    EXPECT_EQ(phase_text(step()), "partial");
    EXPECT_FALSE(has_session());
    EXPECT_EQ(deletes_of(old), 1u);
    EXPECT_FALSE(hold().has_value());
  }
}

}  // namespace
}  // namespace zelto::e2e
