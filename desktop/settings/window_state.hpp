#pragma once
// Saved window geometry, kept in ".window-state.json" in the configuration folder so that a
// window comes back where the user left it. The call window is never saved or restored.

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "core/base/error.hpp"

namespace zelto::desktop {

inline constexpr std::string_view window_state_file_name = ".window-state.json";

struct WindowGeometry {
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  bool maximized = false;
  bool fullscreen = false;

  friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

// By window label.
using WindowStates = std::map<std::string, WindowGeometry, std::less<>>;

struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Whether enough of the window's top edge lies on one of `monitors` to grab it: a window saved
// on a monitor that has since gone is put back in the middle instead of out of reach.
bool geometry_on_screen(const WindowGeometry& geometry, std::span<const ScreenArea> monitors);

// False only for "call", whose size its mode decides.
bool window_state_kept(std::string_view label);

// An unreadable or invalid document is empty; an entry with a missing or wrong-typed field, a
// size that is not positive, or the label "call" is dropped alone.
WindowStates parse_window_states(std::string_view json);
std::string window_states_json(const WindowStates& states);

// A missing or unreadable file is empty.
WindowStates read_window_states(const std::filesystem::path& file);
// Written to a temporary file beside it and renamed over it, so a crash never leaves half a
// file; the folder is created when missing.
core::Result<void, std::string> write_window_states(const std::filesystem::path& file,
                                                    const WindowStates& states);

}  // namespace zelto::desktop
