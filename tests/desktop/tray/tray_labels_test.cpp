/*
 * Checks the wording of the tray menu as a pure function of language, pause end and current time,
 * then the clock reading that supplies such a time. Both tests walk a table of cases, most of them
 * placed around a boundary.
 */
#include "desktop/tray/tray_labels.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "core/runtime/clock.hpp"

namespace zelto::desktop {
namespace {

// The current second for every label case; pause ends are offsets from it or small absolute
// values.
constexpr std::int64_t now = 1'800'000'000;

struct LabelCase {
  std::string_view name;
  bool arabic;
  std::optional<std::int64_t> paused_until;
  TrayLabels expected;
};

TEST(TrayLabels, follow_language_and_pause_state) {
  const TrayLabels english_running{"Open Zelto", "Pause notifications for 1 hour", "Quit Zelto"};
  const TrayLabels english_paused{"Open Zelto", "Resume notifications", "Quit Zelto"};
  const TrayLabels arabic_running{"فتح زيلتو", "إيقاف الإشعارات لمدة ساعة", "إنهاء زيلتو"};
  const TrayLabels arabic_paused{"فتح زيلتو", "استئناف الإشعارات", "إنهاء زيلتو"};
  // A pause runs while its end is strictly later than now: now + 1 still offers to resume, while
  // now itself offers a new pause. Zero and negative ends count as long over.
  const LabelCase cases[] = {
      {"english, never paused", false, std::nullopt, english_running},
      {"english, paused a minute ahead", false, now + 60, english_paused},
      {"english, paused one second ahead", false, now + 1, english_paused},
      {"english, pause ends this second", false, now, english_running},
      {"english, pause ended", false, now - 1, english_running},
      {"english, pause at zero", false, 0, english_running},
      {"english, pause before 1970", false, -1, english_running},
      {"arabic, never paused", true, std::nullopt, arabic_running},
      {"arabic, paused a minute ahead", true, now + 60, arabic_paused},
      {"arabic, pause ends this second", true, now, arabic_running},
      {"arabic, pause ended long ago", true, 1, arabic_running},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tray_labels(c.arabic, c.paused_until, now), c.expected) << c.name;
  }
}

TEST(TrayLabels, clock_reads_whole_unix_seconds_and_zero_before_the_epoch) {
  using namespace std::chrono;
  // Fractions are dropped, so 999 ms past a second still reads as that second. Times before the
  // epoch become 0, since an unsigned result would otherwise wrap to a huge number.
  const struct {
    core::Clock::system_time at;
    std::uint64_t expected;
  } cases[] = {
      {core::Clock::system_time{} + seconds(1'704'067'200) + milliseconds(999), 1'704'067'200},
      {core::Clock::system_time{}, 0},
      {core::Clock::system_time{} - milliseconds(500), 0},
      {core::Clock::system_time{} - hours(24), 0},
  };
  for (const auto& c : cases) {
    core::ManualClock clock(c.at);
    EXPECT_EQ(unix_now_secs(clock), c.expected);
  }
}

}  // namespace
}  // namespace zelto::desktop
