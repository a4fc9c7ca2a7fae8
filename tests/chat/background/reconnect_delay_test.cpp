// The back-off arithmetic: the jitter term read from the wall clock, the wait it spreads the
// delay into, and the doubling up to the ceiling.

#include "core/chat/realtime/reconnect_delay.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace zelto::chat {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;
using std::chrono::system_clock;

// The cast is needed because system_clock may tick more coarsely than nanoseconds, and chrono does
// not convert to a coarser duration implicitly.
system_clock::time_point at(nanoseconds since_epoch) {
  return system_clock::time_point(std::chrono::duration_cast<system_clock::duration>(since_epoch));
}

TEST(ReconnectJitter, is_the_wall_clocks_nanoseconds_modulo_500_and_zero_before_1970) {
  struct Case {
    nanoseconds since_epoch;
    std::uint32_t jitter;
  };
  // A whole second is a multiple of 500 ns, so only the part below it counts: 123'456'789 leaves
  // 289. Before 1970 the count is negative and the result is 0, not a negative remainder.
  const Case cases[] = {
      {0ns, 0},
      {1'700'000'000s + 499ns, 499},
      {1'700'000'000s + 500ns, 0},
      {1'700'000'000s + 123'456'789ns, 289},
      {1'700'000'000s + 999'999'999ns, 499},
      {-1ns, 0},
      {-1'500'000'123ns, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reconnect_jitter(at(c.since_epoch)), c.jitter) << c.since_epoch.count();
  }
}

TEST(ReconnectWait, scales_the_delay_by_three_quarters_plus_the_jitter_in_thousandths) {
  struct Case {
    nanoseconds delay;
    std::uint32_t jitter;
    nanoseconds wait;
  };
  // The factor is (750 + jitter) / 1000, so it runs from 0.75 to 1.249: 30 s with jitter 499 gives
  // 37.47 s, and 1500 ms with jitter 1 gives 1126.5 ms.
  const Case cases[] = {
      {1s, 0, 750ms},      {1s, 250, 1s},       {1s, 499, 1249ms},      {30s, 0, 22500ms},
      {30s, 499, 37470ms}, {16s, 100, 13600ms}, {1500ms, 1, 1126500us}, {0s, 499, 0s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reconnect_wait(c.delay, c.jitter), c.wait)
        << c.delay.count() << " ns, jitter " << c.jitter;
  }
}

TEST(ReconnectNextDelay, doubles_from_the_first_delay_up_to_the_ceiling_and_stays_there) {
  std::vector<nanoseconds> schedule;
  nanoseconds delay = 1s;
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Stored before doubling, so the schedule begins with the first delay itself. After 16 s the
    // double would be 32 s, which the ceiling cuts to 30 s.
    schedule.push_back(delay);
    delay = reconnect_next_delay(delay, 30s);
  }
  EXPECT_EQ(schedule, (std::vector<nanoseconds>{1s, 2s, 4s, 8s, 16s, 30s, 30s, 30s}));

  EXPECT_EQ(reconnect_next_delay(1500ms + 1ns, 30s), 3000ms + 2ns) << "exact, not rounded";
  // Half the maximum plus one is 2^62, whose double is one more than the type can hold; the result
  // must be the ceiling.
  EXPECT_EQ(reconnect_next_delay(nanoseconds::max() / 2 + 1ns, nanoseconds::max()),
            nanoseconds::max())
      << "a delay near the end of the range does not overflow";
}

}  // namespace
}  // namespace zelto::chat
