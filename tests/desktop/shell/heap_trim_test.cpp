#include "desktop/base/heap_trim.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "core/base/heap_trim.hpp"

namespace zelto::desktop {
namespace {

constexpr unsigned quiet_ms = 40;
constexpr std::size_t large = 1000;

// Runs the default main context until the waiting trim has run: the test waits for that event,
// never for an interval to be long enough.
void run_main_until_trimmed(const HeapTrim& trim) {
  while (trim.waiting()) g_main_context_iteration(nullptr, TRUE);
}

TEST(HeapTrim, only_a_large_hand_over_trims_and_a_burst_trims_once_after_its_last) {
  int trims = 0;
  HeapTrim trim([&] { ++trims; }, large, quiet_ms);

  trim.handed_over(large - 1);
  EXPECT_FALSE(trim.waiting());
  EXPECT_EQ(trims, 0);

  trim.handed_over(large);
  EXPECT_TRUE(trim.waiting());
  run_main_until_trimmed(trim);
  EXPECT_EQ(trims, 1);

  // The first one's moment has passed (a sleep only makes that more so) but its timer never ran:
  // the second waits anew, and the burst is trimmed once.
  trim.handed_over(large);
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * quiet_ms));
  trim.handed_over(large * 50);
  run_main_until_trimmed(trim);
  EXPECT_EQ(trims, 2);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(trims, 2) << "the replaced moment ran as well";
}

TEST(HeapTrim, a_trimmer_gone_before_its_moment_never_trims) {
  int trims = 0;
  auto trim = std::make_unique<HeapTrim>([&] { ++trims; }, large, quiet_ms);
  trim->handed_over(large);
  void* const its_data = trim.get();
  ASSERT_NE(g_main_context_find_source_by_user_data(nullptr, its_data), nullptr);
  trim.reset();
  // Its timer left the main context with it: nothing of it can come due there, however late.
  EXPECT_EQ(g_main_context_find_source_by_user_data(nullptr, its_data), nullptr);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(trims, 0);
}

// The process's heaps and stacks in KiB, as the memory benchmark reads them.
long anonymous_kib() {
  std::ifstream rollup("/proc/self/smaps_rollup");
  std::string field;
  long kib = 0;
  while (rollup >> field) {
    if (field == "Anonymous:") {
      rollup >> kib;
      return kib;
    }
  }
  ADD_FAILURE() << "no anonymous memory in /proc/self/smaps_rollup";
  return 0;
}

#if defined(__SANITIZE_ADDRESS__)
#define ZELTO_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELTO_OWN_ALLOCATOR 1
#endif
#endif

TEST(HeapThresholds, large_blocks_freed_on_a_worker_thread_leave_nothing_resident) {
#ifdef ZELTO_OWN_ALLOCATOR
  GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks in its quarantine";
#endif
  core::keep_large_blocks_apart();
  constexpr std::size_t block_bytes = std::size_t{16} << 20;
  const long before = anonymous_kib();
  // The first block freed would have the library raise its thresholds to its size; the second
  // would then come from this thread's heap and stay at its top when freed, as the chat list's
  // copies did on the core's threads.
  std::thread([] {
    for (int n = 0; n < 2; ++n) {
      char* block = static_cast<char*>(std::malloc(block_bytes));
      ASSERT_NE(block, nullptr);
      std::memset(block, 1, block_bytes);
      asm volatile("" : : "r"(block) : "memory");  // written, so kept and resident
      std::free(block);
    }
  }).join();
  core::return_free_heap_pages();
  EXPECT_LT(anonymous_kib() - before, static_cast<long>(block_bytes / 1024 / 4));
}

}  // namespace
}  // namespace zelto::desktop
