#pragma once
// Opening the call window, its modes, and what its window events become. Everything here runs
// on the GUI thread, against the shell's call window.

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/call/call_window_payload.hpp"
#include "desktop/call/call_window_shell.hpp"
#include "desktop/call/call_window_state.hpp"

namespace zelto::desktop {

enum class CallWindowMode : std::uint8_t { ring, full, mini };

inline constexpr std::string_view call_open_event = "qz://call-open";
inline constexpr std::string_view call_expand_event = "qz://call-expand";
inline constexpr std::string_view call_mini_event = "qz://call-mini";
inline constexpr std::string_view call_close_event = "qz://call-close";

// The mode's inner size in logical pixels.
struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};
WindowSize callwin_mode_size(CallWindowMode mode, bool video);

// The attributes of a new call window for `payload`.
CallWindowAttributes callwin_attributes(const CallWindowPayload& payload);

// With the window there, hands it the payload as "qz://call-open" (a one-to-one ring does
// nothing); without it, keeps the payload for the new call view to take, creates the window
// and brings it into its first mode. The first failure is answered.
ShellResult callwin_open(CallWindowShell& shell, CallWindow& state, CallWindowPayload payload);

// Always on top, size, place, show and (for `full`) focus, in that order; the first failing
// step ends it. Without a monitor the window keeps its place.
ShellResult callwin_apply_mode(CallWindowShell& shell, CallWindowMode mode, bool video);

// The event, with the payload null, to the call window (none is no failure).
ShellResult callwin_emit_if_call(CallWindowShell& shell, std::string_view event);

enum class CallWindowEvent : std::uint8_t { close_requested, resized };

// The window-event hook for the call window: a close request is refused and becomes
// "qz://call-close"; a minimise is undone and becomes "qz://call-mini". Answers whether the
// close is refused. Failures to send are dropped.
bool shell_on_window_event(CallWindowShell& shell, CallWindowEvent event);

}  // namespace zelto::desktop
