// The approving computer's steps against a new computer played from the link formats: the
// confirmation and the account key, the wait for the new computer's joins, the history sent
// newest first in bounded pages to the end frame, the relay's busy and vanished answers, the
// silence limit, and the abort in every phase.

#include <chrono>

#include "tests/engine/link/old_link_fixture.hpp"
#include "tests/fake_server/link_scripts.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;

// Drives the approving computer one step() at a time while the fixture plays the new computer,
// posting its frames and reading what was sent to it. A full run goes new_starts, approve,
// new_confirms, steps that send the account key, new_join_done, then steps until "done". Each step
// is judged by the phase name it gives, and after it the tests look at the link at the service,
// the held session and the progress counts. The session and new_ are shared by the helpers, so a
// test that loops over cases puts a new link into new_ before each round.
const std::string history_chat = "c0000000-0000-4000-8000-0000000000c1";
const std::string other_chat = "c0000000-0000-4000-8000-0000000000c2";

// Bundles the opening moves, so that a test can begin at the phase it is about.
class LinkApproveStepTest : public OldLinkTest {
 protected:
  // Through the key, then the new device's joins and its word that they are done.
  void through_the_joins(std::vector<std::string> chats = {}) {
    through_the_key();
    // With no chats given, no joined record is sent at all, only the word that the joins are done.
    if (!chats.empty()) new_joined(std::move(chats));
    // The history is held back until this word: in the whole-link test a step after the joined
    // record alone still answers "waiting".
    new_join_done();
  }

  // Rows newest last as inserted; their ids newest first, as they are sent.
  std::vector<std::string> add_rows(int count, std::size_t body_bytes = 20) {
    std::vector<std::string> ids;
    // Putting each id in front reverses the order of insertion: for a count of 3 the rows are made
    // 1, 2, 3 and the ids stand 3, 2, 1, ready to compare with received_ids().
    for (int i = 0; i < count; ++i)
      ids.insert(ids.begin(), add_history_row(history_chat, i + 1, body_bytes));
    return ids;
  }

  // Uses the new device's own token, so the service sees the deletion come from that side and the
  // approving computer learns of it only at its next step.
  bool new_device_deletes_link() {
    return run(api_e2e_link_delete(*api(), new_.device->token, uuid(new_.link))).ok();
  }
};

TEST_F(LinkApproveStepTest, a_whole_link_ends_done_with_the_key_and_the_history_newest_first) {
  const auto ids = add_rows(3);
  EXPECT_EQ(phase_of(step()), "ended");  // nothing to step yet
  new_starts("246810");
  ASSERT_TRUE(approve("246810").ok());
  // The answer is posted but no confirmation has come, so there is nothing to act on.
  EXPECT_EQ(phase_of(step()), "waiting");
  new_confirms();
  EXPECT_EQ(phase_of(step()), "confirmed");
  // The confirmation was used up by the step before. By now the account key is posted, as the read
  // below finds it.
  EXPECT_EQ(phase_of(step()), "waiting");
  new_reads();
  ASSERT_TRUE(new_.account_key);
  EXPECT_EQ(new_.account_key->public_key, account_key_of(alice).public_key);

  // Chats this device knows no group of count as joined at once.
  new_joined({history_chat, other_chat});
  EXPECT_EQ(phase_of(step()), "waiting");
  new_join_done();
  EXPECT_EQ(phase_of(step()), "done");
  new_reads();
  EXPECT_TRUE(new_.ended);
  EXPECT_EQ(received_ids(), ids);
  // Three small rows fit in one page; its total counts the whole history.
  ASSERT_EQ(new_.pages.size(), 1u);
  EXPECT_EQ(new_.pages.front().total, 3u);
  EXPECT_EQ(progress().done, 3u);
  EXPECT_EQ(progress().total, 3u);
  // The request is left to the new device, the session is gone.
  EXPECT_TRUE(link_listed());
  EXPECT_FALSE(has_session());
  EXPECT_EQ(phase_of(step()), "ended");
}

TEST_F(LinkApproveStepTest, an_offer_answers_the_phone_start_with_its_code_and_goes_on) {
  auto offered = offer();
  ASSERT_TRUE(offered.ok()) << core::err_code(offered.error());
  EXPECT_EQ(phase_of(step()), "waiting");
  // Here the code travels the other way: this computer made it and the phone types it into its
  // start.
  new_starts(offered->code.view());
  EXPECT_EQ(phase_of(step()), "waiting");  // the start answered
  new_confirms();
  EXPECT_EQ(phase_of(step()), "confirmed");
  new_reads();
  ASSERT_TRUE(new_.account_key);
  new_join_done();
  EXPECT_EQ(phase_of(step()), "done");
  new_reads();
  EXPECT_TRUE(new_.ended);
  // With no rows stored the end frame is sent without any page before it.
  EXPECT_TRUE(new_.pages.empty());
  EXPECT_EQ(progress().total, 0u);
}

TEST_F(LinkApproveStepTest, an_offer_whose_phone_goes_away_ends) {
  ASSERT_TRUE(offer().ok());
  ASSERT_TRUE(new_device_deletes_link());
  // Nothing was answered yet, so a vanished request is a plain end. After an answer the same
  // deletion reads as "wrong_code", as the next test shows.
  EXPECT_EQ(phase_of(step()), "ended");
  EXPECT_FALSE(has_session());
}

TEST_F(LinkApproveStepTest, a_code_that_differs_ends_as_a_wrong_code_either_way) {
  // The new device finds the answer wrong and deletes its request.
  new_starts("111111");
  // The code is taken with a space between its halves, and below with a dash.
  ASSERT_TRUE(approve("222 222").ok());
  ASSERT_TRUE(new_device_deletes_link());
  EXPECT_EQ(phase_of(step()), "wrong_code");
  EXPECT_FALSE(has_session());

  // A confirmation that does not verify: this side deletes the request.
  new_.link = make_link();
  new_starts("111111");
  ASSERT_TRUE(approve("111-111").ok());
  frames_for_new();
  // One tag byte and 32 filler bytes: the tag makes it count as a confirmation, so what fails is
  // the check of its content.
  crypto::Bytes forged(33, 0x5a);
  forged.front() = chat_e2e::link_confirmation_tag;
  post_as_new(forged);
  EXPECT_EQ(phase_of(step()), "wrong_code");
  EXPECT_FALSE(link_listed());
  EXPECT_FALSE(has_session());
}

TEST_F(LinkApproveStepTest, a_repeated_frame_is_skipped_though_the_cursor_moves_past_it) {
  new_starts("246810");
  ASSERT_TRUE(approve("246810").ok());
  new_confirms();
  // The confirmation comes twice: the copy is not taken as a channel frame.
  fake::link_tamper_frames(keys, new_.link, fake::link_frame_repeated(3));
  EXPECT_EQ(phase_of(step()), "confirmed");
  EXPECT_EQ(phase_of(step()), "waiting");
  run([&](E2eEngine& engine) -> boost::asio::awaitable<void> {
    auto held = co_await engine.old_link.lock();
    // The cursor stood at 1 after the approval. Reaching 3 shows that the copy was passed over for
    // good and will not be read again by a later step.
    EXPECT_TRUE(held.session() && held.session()->after_seq == 3);
  }(*old_->engine));
}

TEST_F(LinkApproveStepTest, frames_the_new_device_must_not_send_break_the_link) {
  // The frame is sent once the account key has gone out, when a working channel exists on both
  // sides.
  struct Case {
    std::string name;
    std::function<void()> send;
  };
  const std::vector<Case> cases{
      {"an account key",
       [this] {
         this->new_sends(chat_e2e::LinkAccountSeed{chat_e2e::account_key_generate().value()});
       }},
      {"a history page",
       [this] {
         this->new_sends(chat_e2e::LinkData{chat_e2e::moved_write(chat_e2e::MovedPage{})});
       }},
      {"data that is no record",
       [this] {
         this->new_sends(chat_e2e::LinkData{crypto::SecretBytes{'{', '}'}});
       }},
      {"the end",
       [this] {
         // Sealed with the new device's real channel, so the frame opens properly and is refused
         // for its kind.
         auto sealed = chat_e2e::link_frame_seal(*this->new_.channel, chat_e2e::link_frame_end, {});
         ASSERT_TRUE(sealed.ok());
         this->post_as_new(sealed.value());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The failure of the round before deleted its link, so each round gets another; the device
    // itself is kept.
    new_ = ScriptedNewDevice{new_.device, make_link()};
    through_the_key();
    c.send();
    EXPECT_EQ(phase_of(step()), "error e2e.link_broken");
    EXPECT_FALSE(link_listed());
    EXPECT_FALSE(has_session());
  }
}

TEST_F(LinkApproveStepTest, no_key_at_the_confirmation_asks_for_the_words_and_deletes_the_link) {
  new_starts("246810");
  ASSERT_TRUE(approve("246810").ok());
  // The key is removed after the approval has already found it, so its loss is noticed only when
  // it is due to be sent.
  ASSERT_TRUE(inspect(*old_, [](EngineState* state) {
    return state->client.conn.exec("DELETE FROM e2e_meta WHERE key = 'account_seed'").ok();
  }));
  new_confirms();
  EXPECT_EQ(phase_of(step()), "error e2e.need_recovery_words");
  // The request is gone too, so the words cannot be given to this link; the new computer has to
  // ask again.
  EXPECT_FALSE(link_listed());
  EXPECT_FALSE(has_session());
}

TEST_F(LinkApproveStepTest, history_pages_keep_their_bounds_and_a_step_its_turns) {
  struct Case {
    std::string name;
    int rows;
    std::size_t body_bytes;
    std::vector<std::size_t> first_call_pages;  // rows per page posted by the first call
    std::string first_answer;
  };
  // Small bodies are bounded by the row count: 401 rows make 200, 200 and 1. Bodies of 10,000 are
  // bounded by size: 14 rows of 13,539 take 189,546, and a fifteenth would bring it to 203,085.
  // Eight such pages carry 112 of the 150 rows, so 38 are left for later steps.
  const std::vector<Case> cases{
      {"no history: the end at once", 0, 20, {}, "done"},
      {"exactly one read: a second one finds nothing", 200, 20, {200}, "done"},
      {"two reads and a short third", 401, 20, {200, 200, 1}, "done"},
      // 160 + 41 + 5 + 13,333 per row: 14 rows in 196,608; eight pages, then the step stops.
      {"eight pages a step", 150, 10'000, {14, 14, 14, 14, 14, 14, 14, 14}, "moving"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    new_ = ScriptedNewDevice{new_.device, make_link()};
    ASSERT_TRUE(inspect(*old_, [](EngineState*) { return true; }));
    const auto key = account_secret(*old_);
    core::LocalStore store = old_->engine->local_store();
    // Rows of the round before would otherwise be counted and sent again, and the totals below
    // would not match c.rows.
    ASSERT_TRUE(store
                    .with_connection(
                        uuid(alice), key,
                        [](base::sqlite::Db& db) { return db.exec("DELETE FROM e2e_message"); })
                    .ok());
    const auto ids = add_rows(c.rows, c.body_bytes);
    through_the_joins();
    EXPECT_EQ(phase_of(step()), c.first_answer);
    new_reads();
    std::vector<std::size_t> sizes;
    for (const auto& page : new_.pages) {
      sizes.push_back(page.items.size());
      // Each page repeats the total of the whole history, not its own size.
      EXPECT_EQ(page.total, static_cast<std::uint64_t>(c.rows));
    }
    EXPECT_EQ(sizes, c.first_call_pages);
    while (!new_.ended && phase_of(step()) == "moving") new_reads();
    // The loop reads only after a step that answers "moving". The step that answers "done" leaves
    // its last pages and the end frame unread, and they are fetched here.
    new_reads();
    EXPECT_TRUE(new_.ended);
    EXPECT_EQ(received_ids(), ids);
    EXPECT_EQ(progress().done, static_cast<std::uint64_t>(c.rows));
  }
}

TEST_F(LinkApproveStepTest, hidden_rows_count_in_the_total_and_stay_here) {
  auto ids = add_rows(5);
  hide_history_row(ids[1]);
  hide_history_row(ids[3]);
  through_the_joins();
  EXPECT_EQ(phase_of(step()), "done");
  new_reads();
  EXPECT_EQ(received_ids(), (std::vector<std::string>{ids[0], ids[2], ids[4]}));
  // A finished link may stay below its total: three rows were sent and the two hidden ones are
  // still counted among the five.
  EXPECT_EQ(progress().done, 3u);
  EXPECT_EQ(progress().total, 5u);
}

TEST_F(LinkApproveStepTest, a_row_too_big_for_any_page_goes_alone) {
  const std::string oldest = add_history_row(history_chat, 1, 20);
  // 150,000 bytes become 200,000 characters in base64, more than the 196,608 a page is otherwise
  // held to.
  const std::string huge = add_history_row(history_chat, 2, 150'000);
  const std::string newest = add_history_row(history_chat, 3, 20);
  through_the_joins();
  EXPECT_EQ(phase_of(step()), "done");
  new_reads();
  // The huge row can share with neither neighbour, so the small rows before and after it get pages
  // of their own and the order is kept.
  ASSERT_EQ(new_.pages.size(), 3u);
  EXPECT_EQ(received_ids(), (std::vector<std::string>{newest, huge, oldest}));
  EXPECT_EQ(new_.pages[1].items.front().body->size(), 200'000u);
}

TEST_F(LinkApproveStepTest, a_busy_relay_keeps_moving_until_the_silence_limit) {
  add_rows(2);
  through_the_joins();
  fake::link_busy_next(keys, new_.link, 3);
  EXPECT_EQ(phase_of(step()), "moving");
  // Exactly 180 seconds of silence are still allowed; the one second more below goes past the
  // limit.
  clock->advance(180s);
  EXPECT_EQ(phase_of(step()), "moving");
  clock->advance(1s);
  // History was already under way, so the end is "partial". This side deletes the request and
  // drops the session, which is why the next step has nothing left to do.
  EXPECT_EQ(phase_of(step()), "partial");
  EXPECT_FALSE(link_listed());
  EXPECT_FALSE(has_session());
  EXPECT_EQ(phase_of(step()), "ended");
}

TEST_F(LinkApproveStepTest, a_lost_post_only_waits_and_a_gone_request_is_partial) {
  add_rows(2);
  through_the_joins();
  // Each fail_next spoils the next matching post, so every step below meets its own failure.
  keys.fail_next("POST", frames_path(), {fake::KeyServiceFault::offline});
  EXPECT_EQ(phase_of(step()), "moving");
  keys.fail_next("POST", frames_path(), {fake::KeyServiceFault::status, 503, "server.error"});
  EXPECT_EQ(phase_of(step()), "moving");
  // Being told to slow down counts like a server error or a lost connection: the session stays and
  // the page can go in a later step.
  keys.fail_next("POST", frames_path(), {fake::KeyServiceFault::status, 429, "rate_limited"});
  EXPECT_EQ(phase_of(step()), "moving");
  EXPECT_TRUE(has_session());

  // The new device skipped the rest.
  ASSERT_TRUE(new_device_deletes_link());
  EXPECT_EQ(phase_of(step()), "partial");
  EXPECT_FALSE(has_session());
}

TEST_F(LinkApproveStepTest, another_refusal_of_a_page_fails_the_step) {
  add_rows(2);
  through_the_joins();
  // Unlike 503 and 429 this refusal is final: the code goes to the caller and the link is taken
  // down.
  keys.fail_next("POST", frames_path(), {fake::KeyServiceFault::status, 413, "e2e.too_large"});
  EXPECT_EQ(phase_of(step()), "error e2e.too_large");
  EXPECT_FALSE(link_listed());
  EXPECT_FALSE(has_session());
}

TEST_F(LinkApproveStepTest, the_history_waits_up_to_thirty_seconds_for_the_new_device_in_a_chat) {
  add_chat(history_chat, {alice});
  // This computer now holds a group for the chat, so the new device's word that it joined is not
  // enough by itself, as it is for chats without a group here.
  ASSERT_TRUE(start_chat(*old_, history_chat, {alice}).ok());
  const auto ids = add_rows(2);
  through_the_joins({history_chat});
  EXPECT_EQ(phase_of(step()), "moving");
  EXPECT_TRUE(new_.pages.empty());
  clock->advance(29s);
  EXPECT_EQ(phase_of(step()), "moving");
  new_reads();
  EXPECT_TRUE(new_.pages.empty());
  // Now 30 seconds have passed in all. The new device was never seen in the group, and the history
  // goes out regardless.
  clock->advance(1s);
  EXPECT_EQ(phase_of(step()), "done");
  new_reads();
  EXPECT_EQ(received_ids(), ids);
}

TEST_F(LinkApproveStepTest, an_abort_in_any_phase_ends_the_link_and_keeps_the_counts) {
  // No session: nothing is asked of the server.
  const auto deletes = server.requests_to("DELETE", "/v1/e2e/links/" + new_.link).size();
  ASSERT_TRUE(abort().ok());
  EXPECT_EQ(server.requests_to("DELETE", "/v1/e2e/links/" + new_.link).size(), deletes);

  // reach brings a new link to the phase named; the abort and its checks are the same for all.
  struct Case {
    std::string name;
    std::function<void()> reach;
  };
  const std::vector<Case> cases{
      {"waiting",
       [this] {
         this->new_starts("246810");
         ASSERT_TRUE(this->approve("246810").ok());
       }},
      {"offered", [this] { ASSERT_TRUE(this->offer().ok()); }},
      {"confirmed", [this] { this->through_the_key(); }},
      {"moving",
       [this] {
         this->add_rows(3);
         this->through_the_joins();
         // Without the busy answers one step would send the three rows and finish, leaving no
         // session in "moving" to abort.
         fake::link_busy_next(this->keys, this->new_.link, 2);
         EXPECT_EQ(this->phase_of(this->step()), "moving");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    new_ = ScriptedNewDevice{new_.device, make_link()};
    c.reach();
    // Taken after reach, since the counts differ by phase and the abort must leave done as it
    // found it.
    const LinkProgress before = progress();
    ASSERT_TRUE(abort().ok());
    EXPECT_FALSE(has_session());
    EXPECT_FALSE(link_listed());
    EXPECT_EQ(progress().done, before.done);
    EXPECT_EQ(phase_of(step()), "ended");
  }

  // Offline, the session still goes; the request stays.
  new_ = ScriptedNewDevice{new_.device, make_link()};
  ASSERT_TRUE(offer().ok());
  // The deletion cannot reach the service now; the abort still answers ok, because the local
  // session is what it has to end.
  keys.set_offline(true);
  EXPECT_TRUE(abort().ok());
  keys.set_offline(false);
  EXPECT_FALSE(has_session());
  EXPECT_TRUE(link_listed());
}

TEST_F(LinkApproveStepTest, a_revoked_session_deletes_the_link_then_ends_the_sign_in) {
  new_starts("246810");
  ASSERT_TRUE(approve("246810").ok());
  keys.fail_next("GET", frames_path(),
                 {fake::KeyServiceFault::status, 401, "auth.session_revoked"});
  EXPECT_EQ(phase_of(step()), "error auth.session_revoked");
  // The deletion needs the sign-in's token, so it has to go out before the session is ended; in
  // the other order the request would stay listed.
  EXPECT_FALSE(link_listed());
  EXPECT_FALSE(has_session());
  EXPECT_FALSE(run(core::session_token(*old_->session)));
}

}  // namespace
}  // namespace zelto::e2e
