/*
 * Checks that a system clock time becomes whole milliseconds since the epoch, with earlier times
 * held at zero.
 */
#include "chat-e2e/client/e2e_clock.hpp"

#include <gtest/gtest.h>

namespace zelto::chat_e2e {
namespace {

TEST(E2eClock, milliseconds_since_the_epoch_drop_the_remainder_and_stop_at_zero) {
  using std::chrono::nanoseconds;
  using std::chrono::system_clock;
  // 1'999'999'999 ns is just under 2000 ms and gives 1999, so nothing is rounded up; a whole day
  // before the epoch gives 0 rather than -86'400'000.
  const struct {
    std::int64_t nanos_since_epoch;
    std::int64_t ms;
  } cases[] = {
      {0, 0},
      {999'999, 0},
      {1'999'999'999, 1999},
      {1'700'000'000'123'456'789, 1'700'000'000'123},
      {-1, 0},
      {-86'400'000'000'000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nanos_since_epoch);
    const system_clock::time_point time(
        std::chrono::duration_cast<system_clock::duration>(nanoseconds(c.nanos_since_epoch)));
    EXPECT_EQ(e2e_ms_since_epoch(time), c.ms);
  }
}

}  // namespace
}  // namespace zelto::chat_e2e
