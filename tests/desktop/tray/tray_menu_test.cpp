/*
 * Drives the tray menu's handler by item id and records what it reaches through its hooks. A pause
 * has to be saved to disk first, then held in memory, then announced, and the menu is relabelled
 * last; a failed save stops the chain. The fixture supplies a real settings file, a manual clock
 * and hooks that write into one shared record, which the tests compare with the expected order of
 * calls.
 */
#include "desktop/tray/tray_menu.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/runtime/clock.hpp"
#include "desktop/settings/notify_prefs.hpp"
#include "desktop/settings/notify_state.hpp"
#include "support/log_capture.hpp"

namespace zelto::desktop {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t start_secs = 1'800'000'000;

// Names the folder after the running test, as in
// TrayMenu.pause_without_notification_state_does_nothing, so tests do not share files. It needs a
// current test, which the fixture's constructor has.
fs::path fresh_folder() {
  auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto dir = fs::temp_directory_path() / "zelto-tray-menu" /
             (std::string(info->test_suite_name()) + "." + info->name());
  // Removed before it is created, so a settings file left by an aborted run cannot pass for a
  // fresh save.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// What the menu reached, in order, with what was on disk and in memory at each event.
struct Seen {
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, RawJson>> events;
  std::optional<NotifyPrefs> on_disk_at_event;
  std::optional<NotifyPrefs> held_at_event;
};

// The settings file does not exist at first: the state starts from default prefs in memory, and a
// file appears when a choice saves one.
class TrayMenu : public ::testing::Test {
 protected:
  TrayMenu()
      : folder_(fresh_folder()),
        clock_(core::Clock::system_time{} + std::chrono::seconds(start_secs)),
        notify_(folder_ / notify_settings_name, NotifyPrefs{}) {}
  ~TrayMenu() override {
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the process.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  TrayMenuHooks hooks() {
    TrayMenuHooks hooks;
    hooks.show_main = [this] { seen_.calls.push_back("show_main"); };
    hooks.quit = [this] { seen_.calls.push_back("quit"); };
    hooks.emit = [this](std::string event, RawJson payload) {
      seen_.calls.push_back("emit");
      // Disk and memory are read inside the hook, because a look after the handler returned could
      // not tell whether the save came before or after the event.
      seen_.on_disk_at_event = notify_load_prefs(notify_.file());
      seen_.held_at_event = notify_.prefs();
      seen_.events.emplace_back(std::move(event), std::move(payload));
    };
    hooks.relabel = [this] { seen_.calls.push_back("relabel"); };
    return hooks;
  }

  void choose(std::string_view id) { tray_handle_menu_item(id, &notify_, clock_, hooks()); }

  fs::path folder_;
  core::ManualClock clock_;
  NotifyState notify_;
  Seen seen_;
};

// A running pause is cleared and anything else starts a new hour. With 60 seconds left the result
// is none; with an end at start_secs it is start_secs + 3600.
TEST(TrayPause, toggles_between_an_hour_from_now_and_no_pause) {
  const struct {
    std::optional<std::int64_t> paused_until;
    std::optional<std::int64_t> expected;
  } cases[] = {
      {std::nullopt, start_secs + 3600},
      {start_secs + 60, std::nullopt},
      {start_secs + 1, std::nullopt},
      {start_secs, start_secs + 3600},  // ends this second: no longer running
      {start_secs - 10, start_secs + 3600},
      {-1, start_secs + 3600},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toggled_pause(c.paused_until, start_secs), c.expected)
        << (c.paused_until ? std::to_string(*c.paused_until) : "none");
  }
}

TEST_F(TrayMenu, pause_saves_then_holds_announces_and_relabels) {
  NotifyPrefs before;
  // Values other than the defaults, so that a pause which rewrote the whole record from scratch
  // would be caught.
  before.mode = NotifyMode::direct_and_mentions;
  before.quiet = true;
  notify_.set_prefs(before);

  choose("pause");

  NotifyPrefs expected = before;
  expected.paused_until = start_secs + 3600;
  EXPECT_EQ(notify_load_prefs(notify_.file()), expected);
  EXPECT_EQ(notify_.prefs(), expected);
  EXPECT_EQ(seen_.calls, (std::vector<std::string>{"emit", "relabel"}));
  ASSERT_EQ(seen_.events.size(), 1u);
  EXPECT_EQ(seen_.events[0].first, "qz://notify-prefs");
  // The event carries the same text that the prefs writer produces for the saved record.
  EXPECT_EQ(seen_.events[0].second.text(), notify_prefs_write(expected));
  // The record was on disk and held before anyone heard of it.
  EXPECT_EQ(seen_.on_disk_at_event, expected);
  EXPECT_EQ(seen_.held_at_event, expected);
  EXPECT_FALSE(fs::exists(folder_ / "notifications.json.tmp"));
}

TEST_F(TrayMenu, pause_again_while_running_resumes_and_after_the_hour_pauses_anew) {
  choose("pause");
  clock_.advance(std::chrono::minutes(10));
  choose("pause");
  EXPECT_EQ(notify_.prefs().paused_until, std::nullopt);
  EXPECT_EQ(notify_load_prefs(notify_.file()).paused_until, std::nullopt);
  ASSERT_EQ(seen_.events.size(), 2u);
  // The key must be present with a null value; at() throws if it is missing.
  EXPECT_TRUE(nlohmann::json::parse(seen_.events[1].second.text()).at("paused_until").is_null());

  choose("pause");  // paused until start + 10 min + 1 h
  clock_.advance(std::chrono::hours(2));
  choose("pause");  // that pause is over: a new one starts from now
  // Ten minutes plus two hours after the start. The pause made at 600 s ended at 4200 s, so the
  // choice at 7800 s starts a new one that ends at 11400 s.
  const std::uint64_t now = start_secs + 600 + 7200;
  EXPECT_EQ(notify_.prefs().paused_until, now + 3600);
  EXPECT_EQ(notify_load_prefs(notify_.file()).paused_until, now + 3600);
}

TEST_F(TrayMenu, failed_save_is_logged_and_changes_nothing) {
  auto& log = core::testing_support::LogCapture::get();
  ASSERT_TRUE(log.installed());
  log.take();
  // A file where the folder should be: unwritable for any user, root included.
  std::ofstream(folder_ / "not-a-folder") << "x";
  NotifyState blocked(folder_ / "not-a-folder" / notify_settings_name, NotifyPrefs{});

  // Called directly, because choose() always passes the fixture's own state.
  tray_handle_menu_item("pause", &blocked, clock_, hooks());

  // Memory must still match what was there before, and with no hook called neither the menu nor a
  // listener shows a pause that was not stored.
  EXPECT_EQ(blocked.prefs(), NotifyPrefs{});
  EXPECT_TRUE(seen_.calls.empty());
  auto lines = log.take();
  EXPECT_NE(lines.find("could not save notification settings"), std::string::npos) << lines;
  EXPECT_NE(lines.find("error="), std::string::npos) << lines;
}

// Ids are compared exactly: a capital letter or a trailing space makes an unknown id, which is
// ignored.
TEST_F(TrayMenu, open_and_quit_reach_only_their_action_and_other_ids_nothing) {
  const struct {
    std::string_view id;
    std::vector<std::string> calls;
  } cases[] = {
      {"open", {"show_main"}}, {"quit", {"quit"}}, {"", {}}, {"Open", {}},
      {"pause ", {}},          {"settings", {}},
  };
  for (const auto& c : cases) {
    // The record is shared by the whole fixture, so it is cleared or one case's calls would show
    // up in the next.
    seen_ = {};
    choose(c.id);
    EXPECT_EQ(seen_.calls, c.calls) << "id '" << c.id << "'";
  }
  // No file was ever written, so none of these ids went through a save.
  EXPECT_FALSE(fs::exists(notify_.file()));
  EXPECT_EQ(notify_.prefs(), NotifyPrefs{});
}

TEST_F(TrayMenu, pause_without_notification_state_does_nothing) {
  tray_handle_menu_item("pause", nullptr, clock_, hooks());
  EXPECT_TRUE(seen_.calls.empty());
}

}  // namespace
}  // namespace zelto::desktop
