// The typing queue and the core's slot for its sending end: producers never wait, and nothing
// is kept once the connection is gone.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/chat/client/typing_queue.hpp"
#include "tests/core/realtime/socket_fixture.hpp"

namespace zelto::chat {
namespace {

using core::realtime_testing::Running;

// Drives a bounded queue of typing items through its two ends and through the slot that holds the
// sending end. Sending is a plain call that answers with a bool, while receiving and the slot's
// operations are coroutines, which the fixture runs to completion so that one step ends before the
// next begins.
class TypingQueueTest : public ::testing::Test {
 public:
  template <class T>
  T run(boost::asio::awaitable<T> operation) {
    return Running<T>(runtime.executor(), std::move(operation)).get();
  }

  // Adding 10 keeps the tail at two digits, so n from 0 to 89 completes the 12-digit last group:
  // item(7) ends in 17.
  static TypingItem item(int n) {
    return {*core::Uuid::parse("c0000000-0000-4000-8000-0000000000" + std::to_string(10 + n)),
            core::TypingAction::typing};
  }

  core::Runtime runtime{2, 1};
};

TEST_F(TypingQueueTest, a_full_queue_drops_the_next_item_and_keeps_the_order_of_the_rest) {
  auto [sender, receiver] = typing_queue_create(runtime.executor());
  for (int n = 0; n < 16; ++n) EXPECT_TRUE(sender.try_send(item(n)));
  // Sixteen items fill the queue, so the seventeenth is refused at once instead of waiting for
  // room.
  EXPECT_FALSE(sender.try_send(item(16)));
  for (int n = 0; n < 16; ++n) EXPECT_EQ(run(receiver.receive()), item(n));
  EXPECT_TRUE(sender.try_send(item(17)));
  EXPECT_EQ(run(receiver.receive()), item(17));
}

TEST_F(TypingQueueTest, the_last_sending_end_gone_closes_the_queue_after_what_it_holds) {
  auto [sender, receiver] = typing_queue_create(runtime.executor());
  std::optional<TypingSender> copy = sender;
  EXPECT_TRUE(copy->try_send(item(1)));
  { auto gone = std::move(sender); }
  // One sender is gone, but the copy still holds the queue open.
  EXPECT_TRUE(copy->try_send(item(2)));
  copy.reset();
  EXPECT_EQ(run(receiver.receive()), item(1));
  EXPECT_EQ(run(receiver.receive()), item(2));
  EXPECT_EQ(run(receiver.receive()), std::nullopt);
}

TEST_F(TypingQueueTest, the_slot_offers_to_the_sender_it_holds_and_drops_otherwise) {
  TypingSenderSlot slot(runtime.executor());
  EXPECT_FALSE(run(slot.offer(item(1))));

  auto [first_sender, first] = typing_queue_create(runtime.executor());
  run(core::realtime_testing::done(slot.install(std::move(first_sender))));
  EXPECT_TRUE(run(slot.offer(item(1))));

  // A newer connection's queue replaces the older one, which closes.
  auto [second_sender, second] = typing_queue_create(runtime.executor());
  run(core::realtime_testing::done(slot.install(std::move(second_sender))));
  // The slot held the only sender, so replacing it closes the first queue; the item already
  // accepted still comes out before the nullopt that marks the end.
  EXPECT_EQ(run(first.receive()), item(1));
  EXPECT_EQ(run(first.receive()), std::nullopt);
  EXPECT_TRUE(run(slot.offer(item(2))));
  EXPECT_EQ(run(second.receive()), item(2));

  run(core::realtime_testing::done(slot.clear()));
  EXPECT_FALSE(run(slot.offer(item(3))));
  EXPECT_EQ(run(second.receive()), std::nullopt);
}

TEST_F(TypingQueueTest, items_for_a_receiver_that_is_gone_are_dropped) {
  auto [sender, receiver] = typing_queue_create(runtime.executor());
  EXPECT_TRUE(sender.try_send(item(1)));
  { auto gone = std::move(receiver); }
  EXPECT_FALSE(sender.try_send(item(2)));
}

}  // namespace
}  // namespace zelto::chat
