// GLib's records (those of GTK and WebKit among them) reach the program's log through its filter
// and line form, named by their log domain.

#include "desktop/app/glib_log_writer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/log_capture.hpp"

namespace zelto::desktop {
namespace {

// Four records go in and three lines come out, which shows the whole path from g_log through the
// writer's filter to the captured text.
TEST(GlibLogWriter, records_go_through_the_filter_and_are_named_by_their_domain) {
  auto& log = core::testing_support::LogCapture::get();
  ASSERT_TRUE(log.installed());
  install_glib_log_writer();
  // Drops what the capture already holds, so the comparison below sees only the records logged
  // next.
  log.take();

  g_log("Gtk", G_LOG_LEVEL_WARNING, "a widget was destroyed %d times", 2);
  g_log("WebKit", G_LOG_LEVEL_CRITICAL, "no\nsecond line");
  g_log("Gtk", G_LOG_LEVEL_DEBUG, "held back by the filter \"info\"");
  g_log(nullptr, G_LOG_LEVEL_MESSAGE, "without a domain");

  // CRITICAL is printed as ERROR, the line break in the WebKit text becomes a backslash and an n
  // so that one record stays one line, and a null domain is named glib.
  EXPECT_EQ(log.take(),
            "1970-01-01T00:00:00.000000Z  WARN Gtk: a widget was destroyed 2 times\n"
            "1970-01-01T00:00:00.000000Z ERROR WebKit: no\\nsecond line\n"
            "1970-01-01T00:00:00.000000Z  INFO glib: without a domain\n");
}

TEST(GlibLogWriter, levels_map_onto_the_logs_levels) {
  struct Case {
    GLogLevelFlags flags;
    core::LogLevel level;
  };
  // G_LOG_LEVEL_ERROR is checked only through the mapping function, since g_log aborts the program
  // at that level. The last case has the fatal bit set beside the warning bit (16 | 2 = 18), so
  // comparing the whole value with 16 would miss it.
  const Case cases[] = {
      {G_LOG_LEVEL_ERROR, core::LogLevel::error},
      {G_LOG_LEVEL_CRITICAL, core::LogLevel::error},
      {G_LOG_LEVEL_WARNING, core::LogLevel::warn},
      {G_LOG_LEVEL_MESSAGE, core::LogLevel::info},
      {G_LOG_LEVEL_INFO, core::LogLevel::info},
      {G_LOG_LEVEL_DEBUG, core::LogLevel::debug},
      {GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_FLAG_FATAL), core::LogLevel::warn},
  };
  for (const Case& c : cases) EXPECT_EQ(glib_log_level(c.flags), c.level) << c.flags;
}

}  // namespace
}  // namespace zelto::desktop
