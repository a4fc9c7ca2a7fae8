/*
 * Checks the rule that decides whether a page may run a shell operation: the window's label, the
 * operation and whether the page belongs to the bundle must all fit. The first test compares a
 * handwritten list with the answers, while the other two walk shell_grants() itself, so a grant
 * added there is covered by the refusals at once. The totals at the end make a change to the table
 * show up even when the handwritten list does not name the operation.
 */
#include "desktop/bridge/permissions.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zelto::desktop {
namespace {

// The two flags are the answers expected for a page of the bundle in the main and the call window.
struct Case {
  const char* operation;
  bool main;
  bool call;
};

TEST(ShellPermissions, grants_each_window_exactly_its_operations) {
  const Case cases[] = {
      {"window:set_title", true, false},
      {"window:set_badge_count", true, false},
      {"window:set_fullscreen", true, false},
      {"webview:set_webview_zoom", true, false},
      {"window:set_background_color", true, false},
      {"window:minimize", true, false},
      {"window:toggle_maximize", true, false},
      {"window:close", true, false},
      {"window-state:save_window_state", true, false},
      {"window-state:restore_state", true, false},
      {"app:version", true, false},
      {"event:emit", true, true},
      {"event:emit_to", true, true},
      {"event:listen", true, true},
      {"event:unlisten", true, true},
      {"window:show", true, true},
      {"window:set_focus", true, true},
      {"window:start_dragging", true, true},
      // Never granted: the page reaches these only through the program's own commands.
      {"window:hide", false, false},
      {"window:available_monitors", false, false},
      {"window:create", false, false},
      {"window:set_size", false, false},
      {"path:resolve_directory", false, false},
      {"opener:open_url", false, false},
      {"notification:notify", false, false},
      {"updater:check", false, false},
      {"tray:new", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    EXPECT_EQ(shell_operation_allowed("main", c.operation, true), c.main);
    EXPECT_EQ(shell_operation_allowed("call", c.operation, true), c.call);
  }
}

TEST(ShellPermissions, refuses_other_labels_and_foreign_pages) {
  for (const ShellGrant& grant : shell_grants()) {
    SCOPED_TRACE(std::string(grant.operation));
    EXPECT_FALSE(shell_operation_allowed("settings", grant.operation, true));
    // Labels are compared whole and with their case, so neither a different capital nor a longer
    // name inherits main's grants.
    EXPECT_FALSE(shell_operation_allowed("Main", grant.operation, true));
    EXPECT_FALSE(shell_operation_allowed("main2", grant.operation, true));
    EXPECT_FALSE(shell_operation_allowed("", grant.operation, true));
    // The right label is not enough: a foreign page shown in the main window gets none of its
    // grants.
    EXPECT_FALSE(shell_operation_allowed("main", grant.operation, false));
    EXPECT_FALSE(shell_operation_allowed("call", grant.operation, false));
  }
}

TEST(ShellPermissions, table_holds_twenty_nine_main_and_seven_call_grants) {
  int main = 0;
  int call = 0;
  for (const ShellGrant& grant : shell_grants()) {
    main += grant.main;
    call += grant.call;
  }
  // The list in the first test names 18 of main's operations, so this total guards the rest. It
  // names all seven of the call window's.
  EXPECT_EQ(main, 29);
  EXPECT_EQ(call, 7);
}

}  // namespace
}  // namespace zelto::desktop
