// The user's typing signals: the 3-second throttle per chat and action (on the session's
// manual clock), the chats that never get them, and a queue that drops when it cannot take more.

#include "core/chat/realtime/typing_signals.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/chat/client/typing_queue.hpp"
#include "tests/chat/reading/reading_fixture.hpp"

namespace zelto::chat::testing {
namespace {

using namespace std::chrono_literals;
using core::TypingAction;
using Wire = core::TypingAction;

// Signals pass from chat_typing_notify into the sender held by the client's slot, and the fixture
// holds the receiving end. A test connects, notifies, moves the clock, and reads what got through
// with handed_on.
class TypingSignals : public ReadingTest {
 protected:
  // The cast holds because the session of this fixture runs on a manual clock; time moves only
  // when a test advances it.
  core::ManualClock& clock() { return static_cast<core::ManualClock&>(session->clock()); }

  // Stands in for a live connection: the sender goes into the client's slot and the receiver stays
  // here. Until this is called there is nowhere for a signal to go.
  void connect() {
    auto [sender, receiver] = typing_queue_create(runtime.executor());
    receiver_.emplace(std::move(receiver));
    run(client->typing_sender_slot().install(std::move(sender)));
  }

  // What the connection would have read: disconnects, which closes the queue, and drains it.
  std::vector<TypingItem> handed_on() {
    // Has to come before the loop: with the sender gone, receive hands out what is still queued
    // and then comes back empty, which ends the loop.
    run(client->typing_sender_slot().clear());
    std::vector<TypingItem> items;
    if (!receiver_) return items;
    while (auto item = run(receiver_->receive())) items.push_back(*item);
    receiver_.reset();
    return items;
  }

  void notify(const std::string& chat, TypingAction action) {
    run(chat_typing_notify(*client, uuid(chat), action));
  }

 private:
  std::optional<TypingReceiver> receiver_;
};

TEST_F(TypingSignals, each_chat_and_action_goes_out_at_most_once_in_three_seconds) {
  struct Step {
    std::chrono::milliseconds after;  // since the previous step
    std::string chat;
    TypingAction action;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<TypingItem> expected;
  };
  const auto a = uuid(team);
  const auto b = uuid(chat_id(2));
  const std::string b_text = chat_id(2);
  // In the first case the signals fall at 0, 1000, 3000 and 5999 ms. The one at 1000 is held back
  // and does not renew the stamp, so 3000 passes, being exactly three seconds after the first.
  // 5999 is only 2999 ms after that, so two go out in all.
  const Case cases[] = {
      {"a second apart, then three seconds after the first",
       {{0ms, team, TypingAction::typing},
        {1000ms, team, TypingAction::typing},
        {2000ms, team, TypingAction::typing},
        {2999ms, team, TypingAction::typing}},
       {{a, Wire::typing}, {a, Wire::typing}}},
      {"actions and chats are stamped apart",
       {{0ms, team, TypingAction::typing},
        {100ms, team, TypingAction::uploading},
        {100ms, b_text, TypingAction::typing}},
       {{a, Wire::typing}, {a, Wire::uploading}, {b, Wire::typing}}},
      {"a cancel lets the next action out at once",
       {{0ms, team, TypingAction::typing},
        {100ms, team, TypingAction::cancel},
        {100ms, team, TypingAction::typing}},
       {{a, Wire::typing}, {a, Wire::cancel}, {a, Wire::typing}}},
      {"cancel is never held back",
       {{0ms, team, TypingAction::cancel}, {0ms, team, TypingAction::cancel}},
       {{a, Wire::cancel}, {a, Wire::cancel}}},
      {"an unknown word is typing and shares its stamp",
       {{0ms, team, TypingAction::other}, {100ms, team, TypingAction::typing}},
       {{a, Wire::typing}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock runs on from case to case, so stamps left by one case could hold back the first
    // signal of the next.
    state([](ChatState& s) { s.typing.sent.clear(); });
    connect();
    for (const Step& step : c.steps) {
      clock().advance(step.after);
      notify(step.chat, step.action);
    }
    EXPECT_EQ(handed_on(), c.expected);
  }
}

TEST_F(TypingSignals, the_saved_chat_and_a_request_by_someone_else_get_nothing) {
  struct Case {
    const char* name;
    core::ConversationKind kind;
    std::optional<std::string> request_by;
    bool handed_on;
  };
  const Case cases[] = {
      {"saved messages", core::ConversationKind::saved, std::nullopt, false},
      {"request by another user", core::ConversationKind::dm, bob_id, false},
      {"request by the user", core::ConversationKind::dm, alice_id, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts a fresh row in place, so a request set by the case before does not carry over.
    put_row(1, 1, 0);
    state([&](ChatState& s) {
      s.typing.sent.clear();
      auto& row = s.list.conversations.at(uuid(team));
      row.kind = c.kind;
      if (c.request_by) row.request = core::ChatRequest{"pending", uuid(*c.request_by)};
    });
    connect();
    notify(team, TypingAction::typing);
    EXPECT_EQ(!handed_on().empty(), c.handed_on);
    // A refused signal leaves no stamp either, while one handed on does.
    EXPECT_EQ(state([](ChatState& s) { return s.typing.sent.empty(); }), !c.handed_on);
  }
}

TEST_F(TypingSignals, a_signal_dropped_while_offline_still_holds_the_next_one_back) {
  // Sent with no queue installed, so it is lost, but its stamp is set at second 0. The signal at
  // second 1 is held back by it although the connection is up, and the one at second 3 passes: one
  // item in all.
  notify(team, TypingAction::typing);
  clock().advance(1s);
  connect();
  notify(team, TypingAction::typing);
  clock().advance(2s);
  notify(team, TypingAction::typing);
  EXPECT_EQ(handed_on(), (std::vector<TypingItem>{{uuid(team), Wire::typing}}));
}

TEST_F(TypingSignals, a_full_queue_drops_what_does_not_fit_without_waiting) {
  connect();
  std::vector<TypingItem> fitting;
  // Each signal goes to another chat, so the throttle holds none back and only the capacity
  // decides. The loop runs one past it, and notify must return even then: nobody reads the queue
  // until handed_on, so waiting for room would hang the test.
  for (int n = 1; n <= static_cast<int>(typing_queue_capacity) + 1; ++n) {
    notify(chat_id(n), TypingAction::typing);
    if (n <= static_cast<int>(typing_queue_capacity)) {
      fitting.push_back({uuid(chat_id(n)), Wire::typing});
    }
  }
  EXPECT_EQ(handed_on(), fitting) << "the seventeenth is dropped, the first sixteen kept";
}

}  // namespace
}  // namespace zelto::chat::testing
