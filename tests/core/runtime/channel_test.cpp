/*
 * Checks BoundedChannel's flow control, closing, cancellation and delivery under load. Apart from
 * the last test, which uses a thread pool, everything runs on one io_context, where run_ready lets
 * the spawned coroutines go as far as they can between steps. Coroutines write each outcome to a
 * log, so a missing entry means that an operation is still waiting. The capacity given to the
 * constructor decides which send is the first to wait.
 */
#include "core/runtime/channel.hpp"

#include <atomic>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_future.hpp>

#include "core/runtime/runtime.hpp"
#include "runtime_test_support.hpp"

namespace zelto::core {
namespace {

using testing::run_ready;

// Takes the values by value so that they live in the coroutine frame; a reference to the caller's
// braced list would dangle after the first suspension. A refused send does not end the loop, so
// the remaining values are still tried and logged.
asio::awaitable<void> send_all(BoundedChannel<int>& channel, std::vector<int> values,
                               std::vector<std::string>& log) {
  for (int v : values) {
    const bool ok = co_await channel.send(v);
    log.push_back((ok ? "sent " : "refused ") + std::to_string(v));
  }
}

// Tells three endings apart: an item, an empty optional once the channel is closed and drained,
// and an exception when the wait is cancelled.
asio::awaitable<void> receive_one(BoundedChannel<int>& channel, std::vector<std::string>& log) {
  try {
    auto item = co_await channel.receive();
    log.push_back(item ? "got " + std::to_string(*item) : std::string("closed"));
  } catch (const boost::system::system_error& e) {
    log.push_back(e.code() == asio::error::operation_aborted ? "aborted" : "error");
  }
}

TEST(BoundedChannel, sender_waits_while_full_and_items_arrive_in_order) {
  asio::io_context io;
  BoundedChannel<int> channel(io.get_executor(), 2);
  std::vector<std::string> sends;
  // With a capacity of 2, the sends of 1 and 2 finish at once and the send of 3 waits, so 4 is not
  // even attempted yet.
  asio::co_spawn(io, send_all(channel, {1, 2, 3, 4}, sends), asio::detached);
  run_ready(io);
  EXPECT_EQ(sends, (std::vector<std::string>{"sent 1", "sent 2"}));
  EXPECT_FALSE(channel.try_send(99)) << "full";

  std::vector<std::string> received;
  // Taking 1 frees one place, which lets the waiting send of 3 finish; the sender then moves on to
  // 4 and waits again.
  asio::co_spawn(io, receive_one(channel, received), asio::detached);
  run_ready(io);
  EXPECT_EQ(received, (std::vector<std::string>{"got 1"}));
  EXPECT_EQ(sends, (std::vector<std::string>{"sent 1", "sent 2", "sent 3"}));

  for (int i = 0; i < 3; ++i) asio::co_spawn(io, receive_one(channel, received), asio::detached);
  run_ready(io);
  EXPECT_EQ(received, (std::vector<std::string>{"got 1", "got 2", "got 3", "got 4"}));
  EXPECT_EQ(sends.size(), 4u);
}

TEST(BoundedChannel, close_fails_senders_and_lets_receivers_drain_then_end) {
  asio::io_context io;
  BoundedChannel<int> channel(io.get_executor(), 2);
  std::vector<std::string> sends;
  asio::co_spawn(io, send_all(channel, {1, 2, 3}, sends), asio::detached);
  run_ready(io);
  ASSERT_EQ(sends, (std::vector<std::string>{"sent 1", "sent 2"}));

  // The send of 3 is waiting at this point. Closing must end it with false, not an exception,
  // because send_all has no catch and would never log "refused 3".
  channel.close();
  run_ready(io);
  EXPECT_TRUE(channel.is_closed());
  EXPECT_EQ(sends, (std::vector<std::string>{"sent 1", "sent 2", "refused 3"}));
  EXPECT_FALSE(channel.try_send(4));
  asio::co_spawn(io, send_all(channel, {5}, sends), asio::detached);
  run_ready(io);
  EXPECT_EQ(sends.back(), "refused 5");

  std::vector<std::string> received;
  // Four receivers meet two buffered items: closing keeps what was already accepted, so the first
  // two get 1 and 2 and the others get the empty optional.
  for (int i = 0; i < 4; ++i) asio::co_spawn(io, receive_one(channel, received), asio::detached);
  run_ready(io);
  EXPECT_EQ(received, (std::vector<std::string>{"got 1", "got 2", "closed", "closed"}));
}

TEST(BoundedChannel, close_wakes_a_receiver_waiting_on_an_empty_channel) {
  asio::io_context io;
  BoundedChannel<int> channel(io.get_executor(), 1);
  std::vector<std::string> received;
  asio::co_spawn(io, receive_one(channel, received), asio::detached);
  // Lets the receiver start waiting before the close; otherwise it would simply find the channel
  // already closed.
  run_ready(io);
  EXPECT_TRUE(received.empty());
  channel.close();
  run_ready(io);
  EXPECT_EQ(received, (std::vector<std::string>{"closed"}));
}

TEST(BoundedChannel, cancelled_receive_leaves_the_buffer_usable) {
  asio::io_context io;
  BoundedChannel<int> channel(io.get_executor(), 2);
  std::vector<std::string> received;
  asio::cancellation_signal cancel;
  asio::co_spawn(io, receive_one(channel, received),
                 asio::bind_cancellation_slot(cancel.slot(), asio::detached));
  run_ready(io);
  cancel.emit(asio::cancellation_type::terminal);
  run_ready(io);
  EXPECT_EQ(received, (std::vector<std::string>{"aborted"}));

  // Two sends fit and a third does not, so the cancelled receive has neither used up a place nor
  // added one.
  EXPECT_TRUE(channel.try_send(1));
  EXPECT_TRUE(channel.try_send(2));
  EXPECT_FALSE(channel.try_send(3));
  for (int i = 0; i < 2; ++i) asio::co_spawn(io, receive_one(channel, received), asio::detached);
  run_ready(io);
  EXPECT_EQ(received, (std::vector<std::string>{"aborted", "got 1", "got 2"}));
}

TEST(BoundedChannel, receiver_cancelled_just_after_its_wake_up_leaves_the_item) {
  asio::io_context io;
  BoundedChannel<int> channel(io.get_executor(), 1);
  std::vector<std::string> received;
  asio::cancellation_signal cancel;
  asio::co_spawn(io, receive_one(channel, received),
                 asio::bind_cancellation_slot(cancel.slot(), asio::detached));
  run_ready(io);
  // One io turn: the send wakes the receiver, then the cancellation arrives before it runs.
  bool sent = false;
  // Both calls share one handler, so the woken receiver cannot resume between them. With two
  // separate posts it could take the item before the cancellation came.
  asio::post(io, [&] {
    sent = channel.try_send(1);
    cancel.emit(asio::cancellation_type::terminal);
  });
  run_ready(io);
  ASSERT_TRUE(sent);
  EXPECT_EQ(received, (std::vector<std::string>{"aborted"}));

  // A second receiver finds the item, which proves that the aborted one did not take it along.
  asio::co_spawn(io, receive_one(channel, received), asio::detached);
  run_ready(io);
  EXPECT_EQ(received, (std::vector<std::string>{"aborted", "got 1"}));
}

TEST(BoundedChannel, cancelled_send_queues_nothing_and_frees_its_turn) {
  asio::io_context io;
  BoundedChannel<int> channel(io.get_executor(), 1);
  ASSERT_TRUE(channel.try_send(1));
  std::vector<std::string> sends;
  asio::cancellation_signal cancel;
  bool aborted = false;
  // co_spawn is given the lambda itself, not the result of calling it, and keeps it alive while
  // the coroutine runs; the captures are read through that object.
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        try {
          co_await channel.send(2);
        } catch (const boost::system::system_error& e) {
          aborted = e.code() == asio::error::operation_aborted;
        }
      },
      asio::bind_cancellation_slot(cancel.slot(), asio::detached));
  run_ready(io);
  cancel.emit(asio::cancellation_type::terminal);
  run_ready(io);
  EXPECT_TRUE(aborted);

  std::vector<std::string> received;
  asio::co_spawn(io, receive_one(channel, received), asio::detached);
  run_ready(io);
  // Receiving 1 empties the single place. This send succeeds only if the cancelled send neither
  // stored its 2 nor still holds a turn ahead of new senders.
  EXPECT_TRUE(channel.try_send(3));
  asio::co_spawn(io, receive_one(channel, received), asio::detached);
  run_ready(io);
  EXPECT_EQ(received, (std::vector<std::string>{"got 1", "got 3"}));
}

TEST(BoundedChannel, producers_and_consumers_on_the_pool_deliver_each_item_once) {
  Runtime runtime(4, 1);
  BoundedChannel<int> channel(runtime.executor(), 4);
  constexpr int producers = 4;
  constexpr int per_producer = 500;
  // One counter per item, indexed by the item's value and starting at zero. They are atomic
  // because consumers on different threads update them.
  std::vector<std::atomic<int>> deliveries(producers * per_producer);

  auto produce = [&](int p) -> asio::awaitable<void> {
    // Gives each producer its own range: item 7 of producer 2 is 2 * 500 + 7 = 1007. Together the
    // ranges cover 0 to 1999 without overlap.
    for (int i = 0; i < per_producer; ++i) co_await channel.send(p * per_producer + i);
  };
  auto consume = [&]() -> asio::awaitable<int> {
    int count = 0;
    // The condition tests the optional, not the number in it, so item 0 does not end the loop;
    // only a closed and drained channel does.
    while (auto item = co_await channel.receive()) {
      ++deliveries[*item];
      ++count;
    }
    co_return count;
  };
  std::vector<std::future<int>> consumers;
  for (int c = 0; c < 3; ++c) {
    // consume() is called here, so its coroutine reaches the captures through the local lambda,
    // which must therefore outlive the futures' completion.
    consumers.push_back(asio::co_spawn(runtime.executor(), consume(), asio::use_future));
  }
  std::vector<std::future<void>> senders;
  for (int p = 0; p < producers; ++p) {
    senders.push_back(asio::co_spawn(runtime.executor(), produce(p), asio::use_future));
  }
  // The order matters: closing before the senders finish could refuse items, and waiting for the
  // consumers before closing would block forever, as they end only on a closed channel.
  for (auto& s : senders) s.get();
  channel.close();
  int total = 0;
  for (auto& c : consumers) total += c.get();
  EXPECT_EQ(total, producers * per_producer);
  // The total alone could hide one lost item balanced by one delivered twice.
  for (auto& d : deliveries) ASSERT_EQ(d.load(), 1);
}

}  // namespace
}  // namespace zelto::core
