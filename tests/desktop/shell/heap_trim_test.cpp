#include "desktop/base/heap_trim.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace zelto::desktop {
namespace {

constexpr unsigned quiet_ms = 40;
constexpr std::size_t large = 1000;

// Runs the default main context's due work for `ms`.
void run_main_for(unsigned ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

TEST(HeapTrim, only_a_large_hand_over_trims_and_a_burst_trims_once_after_its_last) {
  int trims = 0;
  HeapTrim trim([&] { ++trims; }, large, quiet_ms);

  trim.handed_over(large - 1);
  run_main_for(3 * quiet_ms);
  EXPECT_EQ(trims, 0);

  trim.handed_over(large);
  run_main_for(3 * quiet_ms);
  EXPECT_EQ(trims, 1);

  // The first one's moment has passed but its timer never ran: the second waits anew.
  trim.handed_over(large);
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * quiet_ms));
  trim.handed_over(large * 50);
  run_main_for(3 * quiet_ms);
  EXPECT_EQ(trims, 2);
}

TEST(HeapTrim, a_trimmer_gone_before_its_moment_never_trims) {
  int trims = 0;
  auto trim = std::make_unique<HeapTrim>([&] { ++trims; }, large, quiet_ms);
  trim->handed_over(large);
  trim.reset();
  run_main_for(3 * quiet_ms);
  EXPECT_EQ(trims, 0);
}

}  // namespace
}  // namespace zelto::desktop
