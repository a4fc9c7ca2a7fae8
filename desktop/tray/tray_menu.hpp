#pragma once
// What the tray menu's items do: open the main window, pause or resume notifications for an
// hour, quit.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/base/event_emit.hpp"

namespace zelto::core {
class Clock;
}

namespace zelto::desktop {

class NotifyState;

inline constexpr std::string_view notify_prefs_event = "qz://notify-prefs";
inline constexpr std::uint64_t tray_pause_secs = 3600;

// What the items reach; main thread.
struct TrayMenuHooks {
  // Unminimise, show and focus the main window.
  std::function<void()> show_main;
  // Ends the run with status 0 through the program's normal exit (the exit work still runs).
  std::function<void()> quit;
  // Sends an event to every window.
  EventEmit emit;
  // Relabels the tray menu.
  std::function<void()> relabel;
};

// A running pause (set and still ahead of `now_secs`) ends; otherwise a pause of an hour from
// now begins.
std::optional<std::int64_t> toggled_pause(std::optional<std::int64_t> paused_until,
                                          std::uint64_t now_secs);

// "open", "pause" or "quit"; any other id does nothing. "pause" saves the settings first and
// only then holds, announces and relabels them; a failed save is logged and changes nothing.
// Without `notify` (never registered) "pause" does nothing.
void tray_handle_menu_item(std::string_view id, NotifyState* notify, const core::Clock& clock,
                           const TrayMenuHooks& hooks);

}  // namespace zelto::desktop
