// Polls of an encrypted chat between two computers: the poll and each vote leave only as
// encrypted messages, land in both local histories, and what the person got wrong is refused
// before anything is sent.

#include <string>
#include <vector>

#include "core/e2e/engine_steps.hpp"
#include "core/e2e/poll_send.hpp"
#include "core/e2e/poll_vote.hpp"
#include "tests/encrypted/polls/poll_chat_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using chat::testing::events_of;

// Alice sends the polls and either computer can vote. Outcomes are read from three places: the
// result of the call, the events shown to Alice's page, and the content stored on each device.
class PollSendTest : public PollChatTest {
 protected:
  core::CoreResult<void> send_poll(const std::string& chat, std::string question,
                                   std::vector<std::string> options, bool multi) {
    return run(e2e_chat_send_poll(chat_client(*a1_), a1_->engine, uuid(chat), std::move(question),
                                  std::move(options), multi));
  }

  core::CoreResult<void> vote(TestDevice& device, const core::Uuid& poll,
                              std::vector<std::uint8_t> choices) {
    // Only the poll's id is passed on, so the chat it belongs to has to be found from what the
    // device itself holds.
    return run(e2e_chat_vote(chat_client(device), poll, std::move(choices)));
  }

  // The encrypted messages the page was shown on Alice's computer.
  std::vector<core::Message> shown_to_alice() {
    std::vector<core::Message> shown;
    // Taking the events empties the sink, so each call returns only what was shown since the one
    // before. A test that needs the messages twice has to keep the returned vector.
    for (const auto& event : events_of<chat::events::Messages>(client_of(*a1_).sink->take())) {
      for (const core::Message& message : event.messages) {
        if (message.kind == core::MessageKind::encrypted) shown.push_back(message);
      }
    }
    return shown;
  }

  // A poll of Alice's that Bob's computer has read and shows in his open timeline.
  core::Uuid alices_poll(bool multi) {
    // The choices index these options from 0: soup is 0, salad 1 and bread 2.
    EXPECT_TRUE(send_poll(poll_chat, "lunch?", {"soup", "salad", "bread"}, multi).ok());
    const std::vector<core::Message> shown = shown_to_alice();
    EXPECT_FALSE(shown.empty());
    // The EXPECT above does not stop the helper, and back() on an empty vector would be undefined,
    // so it leaves with a default Uuid.
    if (shown.empty()) return core::Uuid{};
    EXPECT_TRUE(read_inbox(*b1_).ok());
    client_of(*b1_).client->chat().with([&](chat::ChatState& state) {
      // Bob's timeline is filled by hand with the message Alice's page was shown, filed under its
      // seq.
      state.timelines.hold(uuid(poll_chat)).messages.emplace(shown.back().seq, shown.back());
    });
    return shown.back().id;
  }

  // Empty means either no votes or no such poll on the device, so a test that expects an empty
  // tally needs to know the poll is there.
  std::vector<core::PollVote> votes_on(TestDevice& device, const core::Uuid& poll) {
    const auto stored = content(device, poll);
    if (!stored || !stored->poll) return {};
    return stored->poll->votes;
  }
};

TEST_F(PollSendTest, a_poll_goes_encrypted_and_lands_in_both_histories) {
  // The question ends in a no-break space, so trimming has to cover more than ASCII blanks. Of the
  // four options, the empty one and the one with a tab and a space must vanish, leaving two.
  const std::string question = "  Where shall we meet, q7f3marker?\u00a0";
  const std::vector<std::string> options = {" the oak o1x9marker ", "", "\t ",
                                            "the pier o2k4marker"};
  auto sent = send_poll(poll_chat, question, options, true);
  ASSERT_TRUE(sent.ok()) << core::err_code(sent.error());

  // The page learns of it as a new encrypted message; no outbox entry stands for it.
  const std::vector<core::Message> shown = shown_to_alice();
  // Exactly one message, so neither the trimming nor the storing may show the poll twice.
  ASSERT_EQ(shown.size(), 1u);
  const core::Uuid poll = shown[0].id;
  EXPECT_EQ(shown[0].sender_id, uuid(alice));
  EXPECT_TRUE(client_of(*a1_).client->chat().with(
      [](chat::ChatState& state) { return state.outbox.entries().empty(); }));

  ASSERT_TRUE(read_inbox(*b1_).ok());
  for (TestDevice* device : {a1_, b1_}) {
    SCOPED_TRACE(device->user);
    const auto stored = content(*device, poll);
    ASSERT_TRUE(stored && stored->poll);
    EXPECT_EQ(stored->text, "Where shall we meet, q7f3marker?") << "trimmed";
    EXPECT_EQ(stored->poll->options,
              (std::vector<std::string>{"the oak o1x9marker", "the pier o2k4marker"}))
        << "trimmed, the blank ones dropped";
    EXPECT_TRUE(stored->poll->multi);
  }
  EXPECT_EQ(posts(), 1u);
  // The journal is empty once the post has succeeded, so there is nothing left that a later run
  // could post again.
  EXPECT_EQ(journaled_messages(*a1_), 0u);
  EXPECT_EQ(markers_seen({"q7f3marker", "o1x9marker", "o2k4marker"}), "");
}

TEST_F(PollSendTest, a_poll_refused_here_sends_nothing_and_starts_nothing) {
  add_chat("c0000000-0000-4000-8000-0000000000f6", {alice, carol}, "group");
  // Listed without the encrypted mark that the fixture gives poll_chat, which makes it the plain
  // group of the last case.
  list_chat(*a1_, "c0000000-0000-4000-8000-0000000000f6", core::ConversationKind::group);
  struct Case {
    const char* name;
    std::string chat;
    std::string question;
    std::vector<std::string> options;
    std::string code;
  };
  // The first three cases go to the encrypted chat, so only the poll's content can be at fault.
  // The last has valid content, so only the chat can be. For the repeated options, "Soup" and "
  // soup " both come down to "soup".
  const Case cases[] = {
      {"a question of white space alone",
       poll_chat,
       " \u2003 ",
       {"a", "b"},
       "poll.question_invalid"},
      {"one option left once the blank ones go",
       poll_chat,
       "q?",
       {"a", " ", ""},
       "poll.options_count"},
      {"two options equal once trimmed and lower-cased",
       poll_chat,
       "q?",
       {"Soup", " soup "},
       "poll.options_repeat"},
      {"a valid poll into a plain group",
       "c0000000-0000-4000-8000-0000000000f6",
       "q?",
       {"a", "b"},
       "poll.encrypted_only"},
  };
  // Counts requests of every kind, not just posted messages, so an attempt to start encryption for
  // the plain group would show up too.
  const std::size_t before = server.requests().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto refused = send_poll(c.chat, c.question, c.options, false);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(core::err_code(refused.error()), c.code);
    // The refusal has the form of a server answer, with status 400 and a code, but no request id
    // because no request was made.
    const auto* local = refused.error().get_if<core::CoreError::Api>();
    ASSERT_TRUE(local) << "a local refusal in the server's words";
    EXPECT_EQ(local->status, 400);
    EXPECT_FALSE(local->request_id);
  }
  EXPECT_EQ(server.requests().size(), before) << "no request of any kind";
  EXPECT_TRUE(shown_to_alice().empty());
}

TEST_F(PollSendTest, votes_go_sorted_and_each_replaces_the_last) {
  // A multiple-choice poll, as the first step picks two options at once.
  const core::Uuid poll = alices_poll(true);
  struct Step {
    std::vector<std::uint8_t> given;
    std::vector<core::PollVote> tally;
  };
  // Given {2, 0}, the tally holds {0, 2}. Then {1} stands alone instead of being added to it. An
  // empty list takes the vote back: Bob's entry disappears and is not kept with no choices.
  const Step steps[] = {
      {{2, 0}, {{uuid(bob), {0, 2}}}},
      {{1}, {{uuid(bob), {1}}}},
      {{}, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(::testing::PrintToString(step.given));
    auto voted = vote(*b1_, poll, step.given);
    ASSERT_TRUE(voted.ok()) << core::err_code(voted.error());
    // Bob's own history has the vote as soon as the call returns, while Alice's has it only after
    // she reads her inbox.
    EXPECT_EQ(votes_on(*b1_, poll), step.tally);
    ASSERT_TRUE(read_inbox(*a1_).ok());
    EXPECT_EQ(votes_on(*a1_, poll), step.tally);
  }
}

TEST_F(PollSendTest, a_vote_no_receiver_would_take_is_refused_without_a_request) {
  const core::Uuid poll = alices_poll(false);
  struct Case {
    const char* name;
    core::Uuid target;
    std::vector<std::uint8_t> choices;
    std::string code;
  };
  // The target decides the first case and the choices the other three. Indexes start at 0, so the
  // twelfth option is 11 and 12 is the first value beyond it. The pair {0, 1} is refused because
  // this poll was made with multi false.
  const Case cases[] = {
      {"a message in no encrypted chat", fresh_id(), {0}, "poll.not_found"},
      {"an option given twice", poll, {1, 1}, "e2e.not_allowed"},
      {"a choice above the twelfth option", poll, {12}, "e2e.not_allowed"},
      {"two choices in a single-choice poll", poll, {0, 1}, "e2e.not_allowed"},
  };
  // Alice's poll has already been posted and is part of this number, so only a vote that got out
  // could change it.
  const std::size_t before = posts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto refused = vote(*b1_, c.target, c.choices);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(core::err_code(refused.error()), c.code);
  }
  EXPECT_EQ(posts(), before);
  EXPECT_EQ(journaled_messages(*b1_), 0u);
  // Bob read the poll in alices_poll, so empty here means that no vote was stored.
  EXPECT_TRUE(votes_on(*b1_, poll).empty());
}

// The engine this test's step hook reaches; the hook is a plain function.
E2eEngine* forgetting_engine = nullptr;

// Acts only at message_done, when the server has already taken the message, and drops the open
// account there. The send is done by then, but reading the poll back from the local history cannot
// work.
void forget_the_open_account(EngineStep step) {
  if (step != EngineStep::message_done || !forgetting_engine) return;
  forgetting_engine->open_account.with([](std::optional<OpenAccountKey>& open) { open.reset(); });
}

TEST_F(PollSendTest, a_poll_the_server_took_is_not_sent_again_when_it_cannot_be_read_back) {
  forgetting_engine = a1_->engine.get();
  // The engine pointer is set before the hook goes in, since the hook does nothing without it.
  e2e_set_step_hook(&forget_the_open_account);
  auto sent = send_poll(poll_chat, "read back?", {"yes", "no"}, false);
  // Both are undone straight after the send and before any ASSERT, because a failed ASSERT leaves
  // the test at once and would leave the hook in place for the tests that follow.
  e2e_set_step_hook(nullptr);
  forgetting_engine = nullptr;

  // The call has to report success although the read-back failed. An error would tell the person
  // that the poll did not go, and sending it again would put it in the chat twice.
  ASSERT_TRUE(sent.ok()) << "the poll was sent: " << core::err_code(sent.error());
  EXPECT_EQ(posts(), 1u);
  EXPECT_EQ(journaled_messages(*a1_), 0u) << "nothing left to post again";
  EXPECT_TRUE(shown_to_alice().empty()) << "nothing shown that was not read back";
  ASSERT_TRUE(read_inbox(*b1_).ok());
  // Counts what the fake service itself stores for the group, which would also reveal a second
  // copy that Alice's computer knows nothing of.
  const auto got = keys.change(
      [](fake::KeyServiceState& state) { return state.groups[poll_chat].messages.size(); });
  EXPECT_EQ(got, 1u) << "the service holds it once";
}

TEST_F(PollSendTest, a_poll_into_a_direct_chat_not_encrypted_yet_starts_it_first) {
  const std::string fresh_dm = "c0000000-0000-4000-8000-0000000000f7";
  add_chat(fresh_dm, {alice, bob});
  // Listed as a direct chat with Bob but without the encrypted mark, so the first valid poll has
  // to start the encryption itself.
  list_chat(*a1_, fresh_dm, core::ConversationKind::dm, bob);
  client_of(*a1_).client->chat().with(
      [&](chat::ChatState& state) { state.timelines.hold(uuid(fresh_dm)); });
  const std::size_t before = server.requests().size();

  // The empty question comes first, while the chat is still not started. The unchanged request
  // count shows that the question is checked before any work on the group begins.
  auto refused = send_poll(fresh_dm, "", {"a", "b"}, false);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(core::err_code(refused.error()), "poll.question_invalid");
  EXPECT_EQ(server.requests().size(), before) << "a refused poll starts nothing";

  auto sent = send_poll(fresh_dm, "first words, z8m2marker?", {"yes", "no"}, false);
  ASSERT_TRUE(sent.ok()) << core::err_code(sent.error());
  const std::vector<core::Message> shown = shown_to_alice();
  ASSERT_FALSE(shown.empty());
  // Reading the inbox once must be enough for Bob both to join the new group and to decrypt the
  // poll sent into it.
  ASSERT_TRUE(read_inbox(*b1_).ok());
  const auto got = content(*b1_, shown.back().id);
  ASSERT_TRUE(got && got->poll) << "Bob joined the new group and read the poll";
  EXPECT_EQ(got->text, "first words, z8m2marker?");
  EXPECT_EQ(markers_seen({"z8m2marker"}), "");
}

}  // namespace
}  // namespace zelto::e2e
