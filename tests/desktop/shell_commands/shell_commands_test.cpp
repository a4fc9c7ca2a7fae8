/*
 * Sends the shell's commands by name through CommandHarness and checks the JSON answer together
 * with what the call left behind. A handler looks its state up among the harness's registered
 * states, so a test registers what its command needs first; two tests call too early to see the
 * failure text. Effects are read from the recorded tray calls, the fake login item, the count of
 * window shows, the values in memory and general.json.
 */
#include "desktop/commands/shell/shell_commands.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/settings/notify_state.hpp"
#include "desktop/settings/shell_state.hpp"
#include "tests/desktop/settings/fake_login_item.hpp"
#include "tests/desktop/settings/temp_folder.hpp"
#include "tests/desktop/shell_commands/command_harness.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;
using testing::Answer;
using testing::CommandHarness;
using testing::FakeLoginItem;
using testing::read_text;
using testing::TempFolder;
using testing::write_text;

Answer ok(json value) { return {true, std::move(value)}; }
Answer failed(json value) { return {false, std::move(value)}; }

// A harness whose shell keeps "general.json" in a temporary folder.
struct WithShell {
  explicit WithShell(StoredGeneral stored = {}, bool at_login = false, bool record_tray = true)
      : h(record_tray) {
    // The "data" folder is not created here, so a successful save has to make it, and a test can
    // put something else in its place. The login item is shared with the shell, which lets a test
    // change its state or make its query fail.
    shell = std::make_shared<Shell>(temp.path() / "data" / "general.json", stored, login, at_login);
    h.states.register_shell(shell);
  }

  TempFolder temp;
  std::shared_ptr<FakeLoginItem> login = std::make_shared<FakeLoginItem>();
  // Declared after the folder and the login item, so the harness and its runtime are gone before
  // the folder is.
  CommandHarness h;
  std::shared_ptr<Shell> shell;
};

TEST(AppInfo, answers_the_version_and_platform_whatever_the_arguments) {
  CommandHarness h;
  EXPECT_EQ(app_info_write(), R"({"version":"0.5.0","platform":"linux"})");
  auto expected = ok(json::parse(R"({"version":"0.5.0","platform":"linux"})"));
  EXPECT_EQ(h.call("app_info"), expected);
  // The command reads no arguments: a "version" passed in does not reach the answer.
  EXPECT_EQ(h.call("app_info", {{"version", "9"}}), expected);
}

TEST(LinksTake, hands_a_username_out_once) {
  CommandHarness h;
  auto pending = std::make_shared<PendingLink>();
  pending->username = "alice";
  h.states.register_pending_link(pending);

  EXPECT_EQ(h.call("links_take"), ok("alice"));
  // Taking the name empties the pending link, so a second call gets null and not the same name
  // again.
  EXPECT_EQ(h.call("links_take"), ok(nullptr));
  EXPECT_FALSE(pending->username.has_value());

  // The registered object is used again: a name that arrives later is handed out once as well.
  pending->username = "bob";
  EXPECT_EQ(h.call("links_take"), ok("bob"));
  EXPECT_EQ(h.call("links_take"), ok(nullptr));
}

TEST(NotifyPrefsCommand, answers_the_held_settings_and_follows_their_changes) {
  CommandHarness h;
  // The state is looked up on each call, so the same harness fails here and answers once the state
  // is registered below.
  EXPECT_EQ(h.call("notify_prefs"),
            failed("state `sink` of command `notify_prefs` was never registered"));

  NotifyPrefs prefs;
  prefs.quiet = true;
  prefs.paused_until = 1'790'000'000;
  auto notify = std::make_shared<NotifyState>("/unused/notifications.json", prefs);
  h.states.register_notify(notify);
  EXPECT_EQ(h.call("notify_prefs"), ok(json::parse(notify_prefs_write(prefs))));

  prefs.mode = NotifyMode::nothing;
  prefs.paused_until.reset();
  notify->set_prefs(prefs);
  // The expected text is spelled out to fix the field names and defaults. The cleared pause is
  // sent as null and not left out.
  EXPECT_EQ(
      h.call("notify_prefs"),
      ok(json::parse(R"({"desktop":true,"mode":"nothing","sound":true,"show":"nothing",)"
                     R"("paused_until":null,"quiet":true,"quiet_from":1320,"quiet_to":480})")));
}

TEST(GeneralPrefsCommand, answers_the_held_values_with_the_login_item_state) {
  // The two stored values are start_hidden and tray, in that order. open_at_login is not among
  // them; the answer takes it from the login item.
  WithShell s(StoredGeneral{true, false});
  s.login->enabled = true;
  EXPECT_EQ(s.h.call("general_prefs"),
            ok({{"open_at_login", true}, {"start_hidden", true}, {"tray", false}}));

  // A login item that cannot be asked counts as off; the answer is no failure.
  s.login->fail_query = true;
  EXPECT_EQ(s.h.call("general_prefs"),
            ok({{"open_at_login", false}, {"start_hidden", true}, {"tray", false}}));
}

TEST(SetTrayUnread, changes_the_image_only_when_the_flag_changes) {
  WithShell s;
  struct Step {
    bool unread;
    std::vector<std::string> tray_calls;
  };
  // Each row lists all tray calls so far. The flag starts as false, so the first step changes
  // nothing, and repeating a value adds no call: five steps leave just two.
  const Step steps[] = {
      {false, {}},
      {true, {"unread image"}},
      {true, {"unread image"}},
      {false, {"unread image", "plain image"}},
      {false, {"unread image", "plain image"}},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(s.h.call("set_tray_unread", {{"unread", step.unread}}), ok(nullptr));
    EXPECT_EQ(s.shell->unread.load(), step.unread);
    EXPECT_EQ(s.h.tray_calls, step.tray_calls);
  }
}

TEST(SetTrayUnread, a_value_that_does_not_decode_leaves_the_flag_and_the_tray_alone) {
  WithShell s;
  ASSERT_EQ(s.h.call("set_tray_unread", {{"unread", true}}), ok(nullptr));
  // Forgets the call made by the setup, so the check at the end counts only what the bad arguments
  // cause.
  s.h.tray_calls.clear();

  struct Case {
    json args;
    const char* text;
  };
  // The flag is true beforehand, so a lenient reading of "false", 0 or null as false would show up
  // as a change.
  const Case cases[] = {
      {{{"unread", "false"}},
       R"(invalid args `unread` for command `set_tray_unread`: expected a boolean, found string "false")"},
      {{{"unread", 0}},
       "invalid args `unread` for command `set_tray_unread`: expected a boolean, found number `0`"},
      {{{"unread", nullptr}},
       "invalid args `unread` for command `set_tray_unread`: expected a boolean, found null"},
      {json::object(),
       "invalid args `unread` for command `set_tray_unread`: command set_tray_unread missing "
       "required key unread"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    EXPECT_EQ(s.h.call("set_tray_unread", c.args), failed(c.text));
    EXPECT_TRUE(s.shell->unread.load());
  }
  EXPECT_TRUE(s.h.tray_calls.empty());
}

TEST(SetTrayUnread, a_program_without_a_tray_host_keeps_only_the_flag) {
  // Without recording, the tray hooks go to context.tray, which is null in this harness; the
  // command must still succeed.
  WithShell s({}, false, /*record_tray=*/false);
  EXPECT_EQ(s.h.call("set_tray_unread", {{"unread", true}}), ok(nullptr));
  EXPECT_TRUE(s.shell->unread.load());
  EXPECT_EQ(s.h.call("set_tray_unread", {{"unread", false}}), ok(nullptr));
  EXPECT_FALSE(s.shell->unread.load());
}

// Builds the object form of the arguments, with the fields under "prefs" as the command expects
// them.
json prefs_args(bool open_at_login, bool start_hidden, bool tray) {
  return {{"prefs",
           {{"open_at_login", open_at_login}, {"start_hidden", start_hidden}, {"tray", tray}}}};
}

TEST(SetGeneralPrefsCommand, saves_the_file_then_holds_the_values_and_toggles_the_tray) {
  WithShell s;
  auto file = s.temp.path() / "data" / "general.json";

  EXPECT_EQ(s.h.call("set_general_prefs", prefs_args(true, true, false)), ok(nullptr));
  // The file holds only start_hidden and tray; open_at_login goes to the login item instead.
  EXPECT_EQ(read_text(file), std::string(R"({"start_hidden":true,"tray":false})"));
  EXPECT_EQ(s.shell->settings.values(), (StoredGeneral{true, false}));
  EXPECT_TRUE(s.login->enabled);
  // The tray is on by default, so turning it off here is a change and gives one "remove".
  EXPECT_EQ(s.h.tray_calls, (std::vector<std::string>{"remove"}));
  EXPECT_EQ(s.h.call("general_prefs"),
            ok({{"open_at_login", true}, {"start_hidden", true}, {"tray", false}}));

  // Unchanged tray: nothing done to it; turned on again: built anew.
  EXPECT_EQ(s.h.call("set_general_prefs", prefs_args(true, false, false)), ok(nullptr));
  EXPECT_EQ(s.h.call("set_general_prefs", prefs_args(false, false, true)), ok(nullptr));
  EXPECT_EQ(s.h.tray_calls, (std::vector<std::string>{"remove", "build"}));
  EXPECT_FALSE(s.login->enabled);
  EXPECT_EQ(read_text(file), std::string(R"({"start_hidden":false,"tray":true})"));

  // The array form: open_at_login, start_hidden, tray.
  EXPECT_EQ(s.h.call("set_general_prefs", {{"prefs", {false, true, true}}}), ok(nullptr));
  EXPECT_EQ(s.shell->settings.values(), (StoredGeneral{true, true}));
}

TEST(SetGeneralPrefsCommand, turns_the_tray_off_and_on_without_a_tray_host) {
  WithShell s({}, false, /*record_tray=*/false);
  EXPECT_EQ(s.h.call("set_general_prefs", prefs_args(false, false, false)), ok(nullptr));
  EXPECT_EQ(s.h.call("set_general_prefs", prefs_args(false, false, true)), ok(nullptr));
  EXPECT_EQ(s.shell->settings.values(), (StoredGeneral{false, true}));
}

TEST(SetGeneralPrefsCommand, refuses_prefs_that_do_not_read_before_anything_changes) {
  // Starts from known values, so the checks after the loop can tell that nothing was replaced.
  WithShell s(StoredGeneral{false, true});
  const std::string prefix = "invalid args `prefs` for command `set_general_prefs`: ";
  struct Case {
    json args;
    std::string text_part;
  };
  // Cases that give just the prefix leave the rest of the message open. In the first two
  // open_at_login is true and readable, so the login item would be switched on if fields were
  // applied before all of them had been read.
  const Case cases[] = {
      {{{"prefs", {{"open_at_login", true}, {"start_hidden", true}}}},
       prefix + "missing field `tray`"},
      {{{"prefs", {{"open_at_login", true}, {"start_hidden", "yes"}, {"tray", false}}}}, prefix},
      {{{"prefs", "open"}}, prefix + "expected a GeneralPrefs object"},
      {{{"prefs", {true, false}}}, prefix},
      {json::object(), prefix},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    Answer answer = s.h.call("set_general_prefs", c.args);
    EXPECT_FALSE(answer.ok);
    ASSERT_TRUE(answer.value.is_string());
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with the expected part.
    EXPECT_EQ(answer.value.get<std::string>().rfind(c.text_part, 0), 0u) << answer.value;
  }
  // No case may have got as far as the login item, the file, the held values or the tray.
  EXPECT_EQ(s.login->enables, 0);
  EXPECT_FALSE(std::filesystem::exists(s.temp.path() / "data" / "general.json"));
  EXPECT_EQ(s.shell->settings.values(), (StoredGeneral{false, true}));
  EXPECT_TRUE(s.h.tray_calls.empty());
}

TEST(SetGeneralPrefsCommand, a_file_that_cannot_be_written_answers_save_failed) {
  WithShell s(StoredGeneral{false, true});
  // A file where the data folder should be.
  write_text(s.temp.path() / "data", "");

  EXPECT_EQ(s.h.call("set_general_prefs", prefs_args(false, true, false)),
            failed(json::parse(R"({"code":"client.save_failed","request_id":null})")));
  // Saving comes before the values are taken over, so a failed save leaves memory as it was and
  // the tray untouched, although the request would have turned the tray off.
  EXPECT_EQ(s.shell->settings.values(), (StoredGeneral{false, true}));
  EXPECT_TRUE(s.h.tray_calls.empty());
}

TEST(WindowReady, shows_the_main_window_unless_started_at_login_with_start_hidden) {
  struct Case {
    bool at_login;
    bool start_hidden;
    int shown_after_two_calls;
  };
  // Only the two flags together keep the window hidden. Otherwise each call shows it, so two calls
  // count 2, and a repeated call is not ignored.
  const Case cases[] = {
      {false, false, 2},
      {false, true, 2},
      {true, false, 2},
      {true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.at_login) + " " +
                 ::testing::PrintToString(c.start_hidden));
    // The tray value is true in every case, so only start_hidden and the start at login vary.
    WithShell s(StoredGeneral{c.start_hidden, true}, c.at_login);
    EXPECT_EQ(s.h.call("window_ready"), ok(nullptr));
    EXPECT_EQ(s.h.call("window_ready"), ok(nullptr));
    EXPECT_EQ(s.h.shown, c.shown_after_two_calls);
  }
}

TEST(WindowReady, fails_with_the_missing_state_text_before_the_shell_exists) {
  CommandHarness h;
  EXPECT_EQ(h.call("window_ready"),
            failed("state `shell` of command `window_ready` was never registered"));
  // The missing state ends the command before the window is shown.
  EXPECT_EQ(h.shown, 0);
}

TEST(ClipboardText, answers_null_through_the_main_thread_when_there_is_no_display) {
  // No display was ever opened in this program.
  CommandHarness h;
  EXPECT_EQ(h.call("clipboard_text"), ok(nullptr));
  // Exactly one job was posted to the main thread's queue; call() runs it while waiting, and the
  // answer depends on that.
  EXPECT_EQ(h.main_jobs_run, 1) << "the clipboard is read only on the main thread";
}

}  // namespace
}  // namespace zelto::desktop
