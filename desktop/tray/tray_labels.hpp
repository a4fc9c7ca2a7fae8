#pragma once
// The texts of the tray menu, in the signed-in person's language and by whether notifications
// are paused.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/runtime/clock.hpp"

namespace zelto::desktop {

struct TrayLabels {
  std::string_view open;
  std::string_view pause;
  std::string_view quit;
  bool operator==(const TrayLabels&) const = default;
};

// Paused while `paused_until` is set and still ahead of `now_secs` (Unix seconds).
bool notifications_paused(std::optional<std::int64_t> paused_until, std::uint64_t now_secs);

TrayLabels tray_labels(bool arabic, std::optional<std::int64_t> paused_until,
                       std::uint64_t now_secs);

// Whole seconds since the Unix epoch on `clock`'s wall clock; 0 before the epoch.
std::uint64_t unix_now_secs(const core::Clock& clock);

}  // namespace zelto::desktop
