// Stopping the runtime: tasks still waiting anywhere in the runtime kit are destroyed, not
// resumed, and so is what they hold, even an object that holds them back through the very thing
// they wait on (a client whose watch holds the coroutine that holds the client).

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/this_coro.hpp>

#include <gtest/gtest.h>

#include "core/runtime/async_mutex.hpp"
#include "core/runtime/channel.hpp"
#include "core/runtime/clock.hpp"
#include "core/runtime/runtime.hpp"
#include "core/runtime/task.hpp"
#include "core/runtime/watch.hpp"
#include "runtime_test_support.hpp"

namespace zelto::core {
namespace {

using namespace std::chrono_literals;
using testing::eventually;

// Everything a task can wait on, owned by the object the waiting tasks hold.
struct Owner {
  Owner(asio::any_io_executor executor, std::atomic<int>& resumed_count)
      : mutex(executor), empty(executor, 1), full(executor, 1), resumed(resumed_count) {}

  Watch<int> watch{0};
  ManualClock clock;
  AsyncMutex mutex;
  BoundedChannel<int> empty;
  BoundedChannel<int> full;
  TaskHandle<void> never_ends;

  std::atomic<int> waiting{0};  // raised right before each task's last wait
  std::atomic<int>& resumed;
};

using Wait = std::function<asio::awaitable<void>(std::shared_ptr<Owner>)>;

struct Case {
  std::string name;
  Wait wait;
  int tasks = 1;  // spawned with the same wait
  int waits = 1;  // that these tasks start, counting the ones they spawn
};

asio::awaitable<void> on_watch(std::shared_ptr<Owner> owner) {
  auto receiver = owner->watch.subscribe();
  ++owner->waiting;
  co_await receiver.changed();
  ++owner->resumed;
}

asio::awaitable<void> on_clock(std::shared_ptr<Owner> owner) {
  ++owner->waiting;
  co_await owner->clock.sleep_for(1h);
  ++owner->resumed;
}

asio::awaitable<void> on_receive(std::shared_ptr<Owner> owner) {
  ++owner->waiting;
  co_await owner->empty.receive();
  ++owner->resumed;
}

asio::awaitable<void> on_send(std::shared_ptr<Owner> owner) {
  owner->full.try_send(1);
  ++owner->waiting;
  co_await owner->full.send(2);
  ++owner->resumed;
}

// One task holds the lock while it waits on the watch; the other waits for the lock.
asio::awaitable<void> on_mutex(std::shared_ptr<Owner> owner) {
  if (auto held = owner->mutex.try_lock()) {
    auto receiver = owner->watch.subscribe();
    ++owner->waiting;
    co_await receiver.changed();
  } else {
    ++owner->waiting;
    auto guard = co_await owner->mutex.lock();
  }
  ++owner->resumed;
}

asio::awaitable<void> on_join(std::shared_ptr<Owner> owner) {
  auto executor = co_await asio::this_coro::executor;
  owner->never_ends = spawn_on(executor, on_clock(owner));
  ++owner->waiting;
  co_await owner->never_ends.join();
  ++owner->resumed;
}

TEST(RuntimeStop, destroys_every_task_still_waiting_and_what_it_holds) {
  const Case cases[] = {
      {"watch", on_watch},
      {"clock", on_clock},
      {"channel receive", on_receive},
      {"channel send", on_send},
      {"async mutex", on_mutex, 2, 2},
      {"task join", on_join, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<int> resumed{0};
    Runtime runtime(2, 1);
    auto owner = std::make_shared<Owner>(runtime.executor(), resumed);
    for (int i = 0; i < c.tasks; ++i) runtime.spawn(c.wait(owner));
    ASSERT_TRUE(eventually([&] { return owner->waiting == c.waits; }));
    std::weak_ptr<Owner> watched = owner;
    owner.reset();
    ASSERT_FALSE(watched.expired()) << "held by the waiting tasks";

    // Stopping joins the io threads first, so a task seen on its way into a wait is in it.
    runtime.stop();
    EXPECT_TRUE(watched.expired()) << "outlived the runtime's stop";
    EXPECT_EQ(resumed, 0);
  }
}

asio::awaitable<void> sleep_once(std::shared_ptr<ManualClock> clock, std::atomic<bool>& asleep,
                                 std::atomic<int>& woke) {
  asleep = true;
  co_await clock->sleep_for(1s);
  ++woke;
}

TEST(RuntimeStop, a_task_destroyed_by_the_stop_is_never_resumed_by_a_later_wake_up) {
  auto clock = std::make_shared<ManualClock>();
  std::atomic<bool> asleep{false};
  std::atomic<int> woke{0};
  {
    Runtime runtime(2, 1);
    runtime.spawn(sleep_once(clock, asleep, woke));
    ASSERT_TRUE(eventually([&] { return asleep.load(); }));
    runtime.stop();
    EXPECT_EQ(clock.use_count(), 1) << "the sleeping task's frame is gone";
    // Its place in the queue is left behind; waking it finds nothing to resume.
    EXPECT_EQ(clock->sleepers(), 1u);
    clock->advance(1s);
  }
  EXPECT_EQ(woke, 0);
}

}  // namespace
}  // namespace zelto::core
