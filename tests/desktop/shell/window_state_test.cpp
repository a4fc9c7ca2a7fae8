/*
 * Checks how window geometry travels from memory to JSON to a file and back, and when a saved
 * position may still be used. Input that cannot be read shows up as fewer entries or none, whether
 * the text is malformed or the file is missing or cut short, while a failed write is reported
 * through the returned bool. The on-screen rule is a step of its own that takes a geometry and a
 * list of monitors, so no display is needed.
 */
#include "desktop/settings/window_state.hpp"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace zelto::desktop {
namespace {

TEST(WindowState, round_trips_every_window_but_call) {
  WindowStates states{{"main", {1300, 820, 40, -20, false, true}},
                      {"other", {1024, 640, 0, 0, true, false}},
                      {"call", {400, 300, 1, 1, false, false}}};
  auto back = parse_window_states(window_states_json(states));
  // The call window is left out on the way, so it leaves the expected map before the comparison.
  states.erase("call");
  EXPECT_EQ(back, states);
}

TEST(WindowState, drops_what_does_not_read_as_a_geometry) {
  struct Case {
    const char* json;
    std::size_t kept;
  };
  // An entry needs all six fields with the right types, a width above zero and whole numbers that
  // fit: 10.5 and 99999999999 (beyond 32 bits) each drop it. Entries are judged one by one, so the
  // broken "bad" does not cost "main" its place, while a well-formed "call" is still not kept.
  const Case cases[] = {
      {"", 0},
      {"not json", 0},
      {"[]", 0},
      {R"({"main":{"width":10,"height":10,"x":0,"y":0,"maximized":false,"fullscreen":false}})", 1},
      {R"({"main":{"width":10,"height":10,"x":0,"y":0,"maximized":false}})", 0},
      {R"({"main":{"width":"10","height":10,"x":0,"y":0,"maximized":false,"fullscreen":false}})",
       0},
      {R"({"main":{"width":0,"height":10,"x":0,"y":0,"maximized":false,"fullscreen":false}})", 0},
      {R"({"main":{"width":10.5,"height":10,"x":0,"y":0,"maximized":false,"fullscreen":false}})",
       0},
      {R"({"main":{"width":99999999999,"height":10,"x":0,"y":0,"maximized":false,"fullscreen":false}})",
       0},
      {R"({"main":7,"call":{"width":10,"height":10,"x":0,"y":0,"maximized":false,"fullscreen":false}})",
       0},
      {R"({"bad":1,"main":{"width":10,"height":10,"x":0,"y":0,"maximized":false,"fullscreen":false}})",
       1},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_window_states(c.json).size(), c.kept) << c.json;
}

TEST(WindowState, a_window_off_every_monitor_is_not_put_back_there) {
  const ScreenArea two_monitors[] = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    WindowGeometry geometry;
    bool on_screen;
  };
  // The monitors span x from 0 to 1920 and from 1920 to 3200. A window at x 1880 has only 40
  // pixels before the seam, and one at y 1060 only 20 above the bottom edge. With x 2147483600,
  // adding the width 1280 passes the largest 32-bit int, so the sum must not be taken in that
  // type.
  const Case cases[] = {
      {{1280, 800, 100, 100, false, false}, true},
      {{1280, 800, 2000, 50, false, false}, true},    // on the second monitor
      {{1280, 800, 1880, 10, false, false}, false},   // grab strip across the seam
      {{1280, 800, 3300, 100, false, false}, false},  // where a third monitor was
      {{1280, 800, -500, 100, false, false}, false},
      {{1280, 800, 100, 1060, false, false}, false},  // title bar below the bottom edge
      {{1280, 800, 2147483600, 0, false, false}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(geometry_on_screen(c.geometry, two_monitors), c.on_screen)
        << c.geometry.x << "," << c.geometry.y;
  }
  // With no monitor known, no position counts as on screen.
  EXPECT_FALSE(geometry_on_screen({1280, 800, 0, 0, false, false}, {}));
}

TEST(WindowState, file_is_written_whole_and_read_back) {
  auto dir = std::filesystem::temp_directory_path() /
             ("zelto-window-state-" + std::to_string(std::random_device{}()));
  // The config folder does not exist yet: reading there gives no entries, and the write has to
  // create it.
  auto file = dir / "config" / window_state_file_name;
  EXPECT_TRUE(read_window_states(file).empty());

  WindowStates states{{"main", {1280, 800, 10, 20, false, false}}};
  ASSERT_TRUE(write_window_states(file, states));
  EXPECT_EQ(read_window_states(file), states);
  // No temporary file may stay beside the finished one.
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));

  // Cuts the file off in the middle of its JSON; reading then gives an empty map instead of
  // failing.
  std::ofstream(file, std::ios::trunc) << "{\"main\":";
  EXPECT_TRUE(read_window_states(file).empty());
  std::filesystem::remove_all(dir);
}

TEST(WindowState, write_fails_when_the_folder_cannot_exist) {
  auto dir = std::filesystem::temp_directory_path() /
             ("zelto-window-state-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  // A plain file stands where a folder is needed, which stops the write for every user, whereas
  // permission bits would not stop root.
  std::ofstream(dir / "plain-file") << "x";
  EXPECT_FALSE(write_window_states(dir / "plain-file" / window_state_file_name, {}));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zelto::desktop
