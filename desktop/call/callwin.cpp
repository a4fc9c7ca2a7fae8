/*
 * Decides what becomes of the call window and carries it out through CallWindowShell, keeping no
 * state of its own. An opening either sends an event to the window already there or stores the
 * payload, creates a hidden window and lets callwin_apply_mode size, place and show it. In the
 * other direction, window events are turned into events for the page.
 */
#include "desktop/call/callwin.hpp"

#include <cmath>
#include <utility>

namespace zelto::desktop {
namespace {

constexpr int edge_gap = 16;  // logical pixels from the monitor's edges
constexpr WindowSize ring_size{360, 132};

// Physical to logical pixels, rounded to the nearest.
int logical(int physical, double scale) {
  // Needs a scale above zero. 2560 physical pixels at scale 1.5 give 1706.67, rounded to 1707.
  return static_cast<int>(std::lround(static_cast<double>(physical) / scale));
}

// A ring goes to the top right corner, mini to the bottom right. On a 1920 by 1080 monitor at 0,0
// with scale 1, a ring lands at x = 1920 - 360 - 16 = 1544, y = 16, and a video mini at x = 1584,
// y = 1080 - 200 - 16 = 864.
ShellResult place(CallWindowShell& shell, CallWindowMode mode, WindowSize size) {
  auto current = shell.current_monitor();
  auto primary = shell.primary_monitor();
  // A failed query ends the placing even when the other one found a monitor.
  if (!current) return core::fail(std::move(current).error());
  if (!primary) return core::fail(std::move(primary).error());
  const std::optional<MonitorArea>& monitor = current->has_value() ? *current : *primary;
  if (!monitor) return {};
  if (mode == CallWindowMode::full) return shell.centre();
  // A scale of zero or below counts as 1, which keeps the division in logical() defined.
  const double s = monitor->scale > 0 ? monitor->scale : 1;
  const int left = logical(monitor->x, s);
  const int top = logical(monitor->y, s);
  const int width = logical(monitor->width, s);
  const int height = logical(monitor->height, s);
  const int x = left + width - size.width - edge_gap;
  const int y =
      mode == CallWindowMode::ring ? top + edge_gap : top + height - size.height - edge_gap;
  return shell.set_position(x, y);
}

}  // namespace

WindowSize callwin_mode_size(CallWindowMode mode, bool video) {
  switch (mode) {
    case CallWindowMode::ring:
      return ring_size;
    case CallWindowMode::full:
      return video ? WindowSize{880, 560} : WindowSize{400, 560};
    case CallWindowMode::mini:
      return video ? WindowSize{320, 200} : WindowSize{300, 64};
  }
  // The switch covers every mode; this answers a value outside the enum.
  return ring_size;
}

// A ring floats above other windows without taking the focus. `visible` keeps its default of
// false, so nothing shows before the window has its size and place.
CallWindowAttributes callwin_attributes(const CallWindowPayload& payload) {
  CallWindowAttributes attributes;
  const bool rings = call_window_payload_rings(payload);
  const WindowSize size =
      rings ? ring_size
            : callwin_mode_size(CallWindowMode::full, call_window_payload_wide(payload));
  attributes.width = size.width;
  attributes.height = size.height;
  attributes.always_on_top = rings;
  attributes.focus = !rings;
  return attributes;
}

ShellResult callwin_open(CallWindowShell& shell, CallWindow& state, CallWindowPayload payload) {
  if (shell.exists()) {
    // A one-to-one ring never takes over a window that is already busy with a call.
    if (const auto* incoming = std::get_if<CallWindowIncoming>(&payload);
        incoming != nullptr && !incoming->call.group) {
      // The ring is neither sent nor stored, yet the answer is success.
      return {};
    }
    return shell.emit(call_open_event, call_window_payload_write(payload));
  }
  // Everything needed from the payload is read before the move below empties it.
  const bool wide = call_window_payload_wide(payload);
  const CallWindowMode mode =
      call_window_payload_rings(payload) ? CallWindowMode::ring : CallWindowMode::full;
  const CallWindowAttributes attributes = callwin_attributes(payload);
  // Stored first: the new call view takes it as soon as its page has loaded.
  state.store(std::move(payload));
  if (auto created = shell.create(attributes); !created) return created;
  // `wide` is passed as the video flag, so a group start without video also opens at 880 by 560.
  return callwin_apply_mode(shell, mode, wide);
}

// The size comes before the place, which is worked out from it, and showing comes after both, so
// the window does not appear in one spot and then jump.
ShellResult callwin_apply_mode(CallWindowShell& shell, CallWindowMode mode, bool video) {
  // Going to full also clears the flag that ring or mini had set.
  if (auto done = shell.set_always_on_top(mode != CallWindowMode::full); !done) return done;
  const WindowSize size = callwin_mode_size(mode, video);
  if (auto done = shell.set_inner_size(size.width, size.height); !done) return done;
  if (auto done = place(shell, mode, size); !done) return done;
  if (auto done = shell.show(); !done) return done;
  if (mode == CallWindowMode::full) return shell.set_focus();
  return {};
}

ShellResult callwin_emit_if_call(CallWindowShell& shell, std::string_view event) {
  return shell.emit(event, "null");
}

bool shell_on_window_event(CallWindowShell& shell, CallWindowEvent event) {
  if (event == CallWindowEvent::close_requested) {
    (void)callwin_emit_if_call(shell, call_close_event);
    return true;
  }
  auto minimised = shell.is_minimised();
  // The first test is for a failed query, the second for its answer; an ordinary resize ends here
  // too.
  if (!minimised || !*minimised) return false;
  (void)shell.unminimise();
  (void)callwin_emit_if_call(shell, call_mini_event);
  return false;
}

}  // namespace zelto::desktop
