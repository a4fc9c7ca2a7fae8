/*
 * Picks the menu texts from the language and from whether a pause is running at a given second.
 * Time comes in as a number, so only the clock reader depends on a clock.
 */
#include "desktop/tray/tray_labels.hpp"

#include <chrono>

namespace zelto::desktop {

// The end second is already outside the pause: with 1000 set, 999 is paused and 1000 is not.
bool notifications_paused(std::optional<std::int64_t> paused_until, std::uint64_t now_secs) {
  // Unix time here is never negative, so a negative value lies in the past.
  return paused_until && *paused_until > 0 && now_secs < static_cast<std::uint64_t>(*paused_until);
}

TrayLabels tray_labels(bool arabic, std::optional<std::int64_t> paused_until,
                       std::uint64_t now_secs) {
  const bool paused = notifications_paused(paused_until, now_secs);
  if (arabic) {
    return {"فتح زيلتو", paused ? "استئناف الإشعارات" : "إيقاف الإشعارات لمدة ساعة", "إنهاء زيلتو"};
  }
  return {"Open Zelto", paused ? "Resume notifications" : "Pause notifications for 1 hour",
          "Quit Zelto"};
}

std::uint64_t unix_now_secs(const core::Clock& clock) {
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch());
  return secs.count() > 0 ? static_cast<std::uint64_t>(secs.count()) : 0;
}

}  // namespace zelto::desktop
