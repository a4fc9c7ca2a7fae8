// Runs against Debian's dunst on a private display and session bus (dunst_under_xvfb.sh): the
// program's notification reaches a real notification service, and that service's own click,
// given with `dunstctl action`, comes back as the program's "default" for that notification.
#include <gio/gio.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "desktop/notify/dbus_notifications.hpp"

namespace zelto::desktop {
namespace {

const core::Uuid chat_id = *core::Uuid::parse("22222222-2222-4222-8222-222222222222");

// Runs the main loop until `done`, for at most ten seconds.
bool run_until(const std::function<bool()>& done) {
  const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(10'000);
  }
  return true;
}

std::string dunstctl(const char* arguments) {
  const std::string line = std::string("dunstctl ") + arguments;
  gchar* out = nullptr;
  GError* error = nullptr;
  if (!g_spawn_command_line_sync(line.c_str(), &out, nullptr, nullptr, &error)) {
    ADD_FAILURE() << line << ": " << error->message;
    g_error_free(error);
    return {};
  }
  std::string text = out ? out : "";
  g_free(out);
  return text;
}

bool displayed(int count) {
  const std::string text = dunstctl("count displayed");
  return text.find(std::to_string(count)) == 0;
}

TEST(NotifyDunst, a_click_in_the_real_service_comes_back_as_the_notifications_default) {
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs the display and bus of dunst_under_xvfb.sh";
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_NE(bus, nullptr);
  std::optional<std::uint32_t> clicked;
  {
    DbusNotifications notifications(bus, [&](std::uint32_t id) { clicked = id; });
    notifications.show(
        41, Notification{chat_id, std::nullopt, "Sara & Omar", "see <this>", true, false}, false);
    ASSERT_TRUE(run_until([] { return displayed(1); })) << "dunst showed nothing";
    dunstctl("action 0");
    ASSERT_TRUE(run_until([&] { return clicked.has_value(); })) << "no ActionInvoked came back";
    EXPECT_EQ(*clicked, 41u);

    // The pointer: a left click on dunst's window runs the default action and closes it.
    dunstctl("close-all");
    ASSERT_TRUE(run_until([] { return displayed(0); }));
    clicked.reset();
    notifications.show(
        42, Notification{chat_id, std::nullopt, "Second", "by the pointer", false, false}, false);
    ASSERT_TRUE(run_until([] { return displayed(1); }));
    ASSERT_TRUE(g_spawn_command_line_sync(
        "sh -c 'w=$(xdotool search --onlyvisible --class dunst | head -1) && "
        "eval \"$(xdotool getwindowgeometry --shell \"$w\")\" && "
        "xdotool mousemove $((X + 20)) $((Y + 10)) click 1'",
        nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(run_until([&] { return clicked.has_value(); })) << "the click came back as nothing";
    EXPECT_EQ(*clicked, 42u);
    EXPECT_TRUE(run_until([] { return displayed(0); })) << "the click left it open";

    // What dunst itself read from the calls: its history holds the texts as a person saw them.
    const std::string history = dunstctl("history");
    EXPECT_NE(history.find("\"Sara & Omar\""), std::string::npos) << history;
    EXPECT_NE(history.find("\"Zelto\""), std::string::npos) << history;
  }
  g_object_unref(bus);
}

}  // namespace
}  // namespace zelto::desktop
