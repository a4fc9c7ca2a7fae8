/*
 * Converts saved window geometry between a map and a JSON object keyed by window label, and tests
 * whether a saved position can still be reached. Reading drops bad entries one by one, and both
 * directions skip labels that window_state_kept refuses.
 */
#include "desktop/settings/window_state.hpp"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "desktop/settings/settings_file.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::ordered_json;

bool read_int(const ordered_json& entry, const char* key, int& out) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_number_integer()) return false;
  auto value = it->get<std::int64_t>();
  // The value is read as 64 bits so that 3000000000 is refused here instead of being cut to a
  // wrong int.
  if (value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int>(value);
  return true;
}

bool read_bool(const ordered_json& entry, const char* key, bool& out) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

}  // namespace

bool window_state_kept(std::string_view label) { return label != "call"; }

bool geometry_on_screen(const WindowGeometry& geometry, std::span<const ScreenArea> monitors) {
  // The strip along the top edge where the title bar is.
  constexpr int grab_width = 100;
  constexpr int grab_height = 40;
  const long left = geometry.x;
  const long right = left + std::min(geometry.width, grab_width);
  const long top = geometry.y;
  const long bottom = top + std::min(geometry.height, grab_height);
  for (const auto& m : monitors) {
    const long m_right = static_cast<long>(m.x) + m.width;
    const long m_bottom = static_cast<long>(m.y) + m.height;
    // The whole strip must lie on a single monitor. On one of 1920 by 1080 at 0,0, an 800 wide
    // window passes at x 1820, where the strip ends at 1920, and fails at 1821; one at y -1 fails
    // too.
    if (left >= m.x && right <= m_right && top >= m.y && bottom <= m_bottom) return true;
  }
  return false;
}

WindowStates parse_window_states(std::string_view json) {
  WindowStates states;
  // With exceptions off, invalid text gives a discarded value, which is not an object and so ends
  // in the empty map below.
  auto doc = ordered_json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return states;
  for (const auto& [label, entry] : doc.items()) {
    if (!window_state_kept(label) || !entry.is_object()) continue;
    WindowGeometry g;
    if (!read_int(entry, "width", g.width) || !read_int(entry, "height", g.height) ||
        !read_int(entry, "x", g.x) || !read_int(entry, "y", g.y) ||
        !read_bool(entry, "maximized", g.maximized) ||
        !read_bool(entry, "fullscreen", g.fullscreen)) {
      continue;
    }
    // Negative x and y stay allowed, since a monitor can lie left of or above the origin; only the
    // size must be positive.
    if (g.width <= 0 || g.height <= 0) continue;
    states.emplace(label, g);
  }
  return states;
}

std::string window_states_json(const WindowStates& states) {
  ordered_json doc = ordered_json::object();
  for (const auto& [label, g] : states) {
    if (!window_state_kept(label)) continue;
    // Each inner pair starts with a text, which makes the library build an object from the list,
    // not an array.
    doc[label] = {{"width", g.width}, {"height", g.height},       {"x", g.x},
                  {"y", g.y},         {"maximized", g.maximized}, {"fullscreen", g.fullscreen}};
  }
  return doc.dump();
}

WindowStates read_window_states(const std::filesystem::path& file) {
  auto text = read_whole_file(file);
  return text ? parse_window_states(*text) : WindowStates{};
}

core::Result<void, std::string> write_window_states(const std::filesystem::path& file,
                                                    const WindowStates& states) {
  auto temporary = file;
  temporary += ".tmp";
  return replace_file(file, temporary, window_states_json(states));
}

}  // namespace zelto::desktop
