/*
 * Answers whether a window may run a shell operation by one lookup in a constant table. Pages from
 * elsewhere are refused before the table is read; then the operation picks the row and the window
 * label picks the column. Whatever matches no row or no column is refused.
 */
#include "desktop/bridge/permissions.hpp"

#include <array>

namespace zelto::desktop {
namespace {

// After the name come the grants for "main" and "call". A new row needs the array size raised too;
// a size larger than the list would add rows with an empty name and no grants.
constexpr std::array<ShellGrant, 29> grants{{
    {"app:version", true, false},
    {"app:name", true, false},
    {"app:shell_version", true, false},
    {"app:identifier", true, false},
    {"app:bundle_type", true, false},
    {"app:supports_multiple_windows", true, false},
    {"app:register_listener", true, false},
    {"app:remove_listener", true, false},
    {"event:emit", true, true},
    {"event:emit_to", true, true},
    {"event:listen", true, true},
    {"event:unlisten", true, true},
    {"webview:set_webview_background_color", true, false},
    {"webview:set_webview_zoom", true, false},
    {"window-state:filename", true, false},
    {"window-state:restore_state", true, false},
    {"window-state:save_window_state", true, false},
    {"window:close", true, false},
    {"window:minimize", true, false},
    {"window:toggle_maximize", true, false},
    {"window:internal_toggle_maximize", true, false},
    {"window:is_maximized", true, false},
    {"window:set_background_color", true, false},
    {"window:set_badge_count", true, false},
    {"window:set_fullscreen", true, false},
    {"window:set_title", true, false},
    {"window:set_focus", true, true},
    {"window:show", true, true},
    {"window:start_dragging", true, true},
}};

}  // namespace

std::span<const ShellGrant> shell_grants() { return grants; }

bool shell_operation_allowed(std::string_view window_label, std::string_view operation,
                             bool from_bundle_page) {
  if (!from_bundle_page) return false;
  for (const ShellGrant& grant : grants) {
    if (grant.operation != operation) continue;
    // "window:set_title" is thus allowed in "main" and refused in "call", while "window:show" is
    // allowed in both. Another label is refused even for a listed operation.
    if (window_label == "main") return grant.main;
    if (window_label == "call") return grant.call;
    return false;
  }
  return false;
}

}  // namespace zelto::desktop
