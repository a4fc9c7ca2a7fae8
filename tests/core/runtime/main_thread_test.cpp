/*
 * Checks that ManualMainThread only queues work on post and runs it when run_pending is called, on
 * the calling thread. The return value counts the callbacks run in that turn.
 */
#include "core/runtime/main_thread.hpp"

#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace zelto::core {
namespace {

TEST(ManualMainThread, runs_posts_from_every_thread_once_in_each_threads_order) {
  ManualMainThread main_thread;
  std::map<int, std::vector<int>> ran;  // touched only by run_pending, on this thread
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it while the threads start.
    posters.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i) main_thread.post([&ran, t, i] { ran[t].push_back(i); });
    });
  }
  for (auto& p : posters) p.join();
  EXPECT_TRUE(ran.empty()) << "post never runs inline";
  EXPECT_EQ(main_thread.pending(), 400u);
  EXPECT_EQ(main_thread.run_pending(), 400u);
  for (int t = 0; t < 4; ++t) {
    // Stops the test on a short list, before the loop below could index past its end.
    ASSERT_EQ(ran[t].size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[t][i], i);
  }
}

TEST(ManualMainThread, work_posted_while_running_waits_for_the_next_turn) {
  ManualMainThread main_thread;
  std::vector<int> order;
  main_thread.post([&] {
    order.push_back(1);
    main_thread.post([&] { order.push_back(2); });
  });
  // Returns 1, not 2: a turn leaves out work posted during it, so a callback that reposts itself
  // cannot keep one turn running forever.
  EXPECT_EQ(main_thread.run_pending(), 1u);
  EXPECT_EQ(order, (std::vector<int>{1}));
  EXPECT_EQ(main_thread.run_pending(), 1u);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(main_thread.run_pending(), 0u);
}

}  // namespace
}  // namespace zelto::core
