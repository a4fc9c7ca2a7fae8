#pragma once
// Whether a client event raises a desktop notification and what it says. Pure: the settings,
// the clock, the focus and the language come in, so one event is decided from one reading of
// each. Call events leave with `ring` as the page should ring.

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/uuid.hpp"
#include "core/chat/client/client_event.hpp"
#include "desktop/settings/notify_prefs.hpp"

namespace zelto::desktop {

struct LocalClock {
  std::int64_t unix_secs = 0;
  std::uint32_t minute = 0;  // of the local day, 0 to 1439
};

// The local minute for `unix_secs` in a zone `offset_secs` east of UTC.
LocalClock local_clock_at(std::int64_t unix_secs, std::int64_t offset_secs);
// The wall clock in the system's local zone (TZ when set).
LocalClock notify_local_clock();

struct NotifyGate {
  bool paused = false;
  bool quiet = false;
  bool passes() const { return !paused && !quiet; }
};
NotifyGate notify_gate(const NotifyPrefs& prefs, LocalClock clock);

NotifyShow preview_limit_from(core::PushPreviewLevel level);

struct NotifyContext {
  NotifyPrefs prefs;
  NotifyShow preview_limit = NotifyShow::message;
  LocalClock clock;
  bool main_focused = false;
  bool arabic = true;
};

// What a shown notification says and where a click on it leads.
struct Notification {
  core::Uuid conversation_id;
  std::optional<core::Uuid> thread_root_id;
  std::string title;
  std::string body;
  bool sound = false;  // the message sound; calls never carry it
  bool call = false;
  friend bool operator==(const Notification&, const Notification&) = default;
};

std::optional<Notification> notify_decide(chat::ClientEvent& event, const NotifyContext& context);

}  // namespace zelto::desktop
