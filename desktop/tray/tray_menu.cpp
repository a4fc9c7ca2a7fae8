/*
 * Maps a menu id to its effect. Opening and quitting call a hook, while pausing flips the pause
 * end, saves it and then passes the new settings on.
 */
#include "desktop/tray/tray_menu.hpp"

#include "core/base/log.hpp"
#include "desktop/settings/notify_prefs.hpp"
#include "desktop/settings/notify_state.hpp"
#include "desktop/tray/tray_labels.hpp"

namespace zelto::desktop {
namespace {

constexpr std::string_view log_target = "zelto::desktop";

void toggle_pause(NotifyState& notify, const core::Clock& clock, const TrayMenuHooks& hooks) {
  // Edits a local copy, so returning on a failed save leaves the held settings as they were.
  NotifyPrefs prefs = notify.prefs();
  prefs.paused_until = toggled_pause(prefs.paused_until, unix_now_secs(clock));
  auto saved = notify_save_prefs(prefs, notify.file());
  if (!saved) {
    core::log::info(log_target, "could not save notification settings", {{"error", saved.error()}});
    return;
  }
  notify.set_prefs(prefs);
  if (hooks.emit) {
    hooks.emit(std::string(notify_prefs_event), RawJson::from_writer(notify_prefs_write(prefs)));
  }
  // Comes after `set_prefs`, so labels built from the held state show the new pause.
  if (hooks.relabel) hooks.relabel();
}

}  // namespace

std::optional<std::int64_t> toggled_pause(std::optional<std::int64_t> paused_until,
                                          std::uint64_t now_secs) {
  // An expired pause counts as none: at 1000, an end of 1500 is cleared, while 900 or unset gives
  // 4600.
  if (notifications_paused(paused_until, now_secs)) return std::nullopt;
  return static_cast<std::int64_t>(now_secs + tray_pause_secs);
}

void tray_handle_menu_item(std::string_view id, NotifyState* notify, const core::Clock& clock,
                           const TrayMenuHooks& hooks) {
  if (id == "open") {
    if (hooks.show_main) hooks.show_main();
  } else if (id == "quit") {
    if (hooks.quit) hooks.quit();
  } else if (id == "pause") {
    if (notify != nullptr) toggle_pause(*notify, clock, hooks);
  }
}

}  // namespace zelto::desktop
