/*
 * Checks the general settings from the file on disk up to the answer given to the page. The file
 * holds two booleans, start_hidden and tray, while open_at_login is read live from the login item.
 * set_general_prefs ties these together: it changes the login item first, then writes the file,
 * and only then touches the values in memory and the tray, so a failure leaves the later steps
 * undone. The fake login item counts calls and fails on request. The log capture is shared by the
 * tests, so they empty it before the step they look at.
 */
#include "desktop/settings/general_settings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/json_writer.hpp"
#include "tests/desktop/settings/fake_login_item.hpp"
#include "tests/desktop/settings/temp_folder.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::desktop {
namespace {

using core::testing_support::LogCapture;
using testing::FakeLoginItem;
using testing::read_text;
using testing::TempFolder;
using testing::write_text;

// The defaults as they are written: start_hidden first, no spaces and no newline at the end.
constexpr std::string_view first_run_bytes = R"({"start_hidden":false,"tray":true})";

TEST(GeneralSettingsLoad, first_run_turns_the_login_item_on_and_writes_the_exact_bytes) {
  TempFolder temp;
  Folders folders{temp.path() / "config", temp.path() / "data", temp.path() / "cache"};
  auto file = general_settings_path(folders);
  FakeLoginItem login;

  StoredGeneral stored = shell_load_stored(login, file);

  EXPECT_EQ(file, temp.path() / "data" / "general.json");
  // Without a file the window is shown at start and the tray is on.
  EXPECT_EQ(stored, (StoredGeneral{false, true}));
  EXPECT_TRUE(login.enabled);
  EXPECT_EQ(read_text(file), std::string(first_run_bytes));
  // The temporary file used for writing must be gone once the save is done.
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "data" / "general.json.tmp"));
}

TEST(GeneralSettingsLoad, reads_valid_files_and_treats_invalid_ones_as_the_first_run) {
  struct Case {
    const char* content;
    StoredGeneral expected;
    bool first_run;
  };
  // A missing key or element takes its default, so "[true]" reads as {true, true}. The "tray"
  // nested under an unknown key is skipped and is no duplicate. A repeated key, trailing text, a
  // third element or a value that is not a boolean spoils the whole file: even a readable
  // "tray":false is dropped for the defaults.
  const Case cases[] = {
      {R"({"start_hidden":true})", {true, true}, false},
      {R"({"tray":false,"start_hidden":true})", {true, false}, false},
      {" \n{\"tray\":false}\t\n", {false, false}, false},
      {R"({"other":[1,{"tray":false}],"tray":false})", {false, false}, false},
      {"[true]", {true, true}, false},
      {"[false,false]", {false, false}, false},
      {"{}", {false, true}, false},
      {"[]", {false, true}, false},
      {R"({"tray":false,"tray":false})", {false, true}, true},
      {R"({"tray":false} x)", {false, true}, true},
      {R"({"tray":false}{})", {false, true}, true},
      {"[true,false,true]", {false, true}, true},
      {R"({"tray":1})", {false, true}, true},
      {R"({"start_hidden":null})", {false, true}, true},
      {"[1]", {false, true}, true},
      {"null", {false, true}, true},
      {"true", {false, true}, true},
      {"", {false, true}, true},
      {"{", {false, true}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    TempFolder temp;
    auto file = temp.path() / "general.json";
    write_text(file, c.content);
    FakeLoginItem login;

    EXPECT_EQ(shell_load_stored(login, file), c.expected);
    // An unreadable file counts as a first run, so it turns the login item on; a readable one,
    // even "{}", must not, or a user's choice to switch it off would be undone at the next start.
    EXPECT_EQ(login.enables, c.first_run ? 1 : 0);
    // A readable file keeps its exact bytes, odd spacing included; only a first run writes.
    EXPECT_EQ(read_text(file), c.first_run ? std::string(first_run_bytes) : c.content);
  }
}

TEST(GeneralSettingsLoad, a_first_run_goes_on_when_the_login_item_or_the_file_fails) {
  auto& log = LogCapture::get();
  TempFolder temp;
  // A plain file in place of the folder makes the save fail whatever rights the test runs with.
  write_text(temp.path() / "data", "a file where the data folder should be");
  FakeLoginItem login;
  login.fail_enable = true;
  log.take();

  // Both failures are only logged, and the caller still gets the defaults.
  EXPECT_EQ(shell_load_stored(login, temp.path() / "data" / "general.json"),
            (StoredGeneral{false, true}));
  // The log is looked at only when the capture is in place; the other checks hold either way.
  if (log.installed()) {
    std::string lines = log.take();
    EXPECT_NE(lines.find("could not add Qz to the login items"), std::string::npos) << lines;
    EXPECT_NE(lines.find("enable refused"), std::string::npos) << lines;
    EXPECT_NE(lines.find("could not save general settings"), std::string::npos) << lines;
  }
}

TEST(GeneralSettingsSave, replaces_the_file_whole_and_fails_when_the_folder_cannot_be_made) {
  TempFolder temp;
  auto file = temp.path() / "nested" / "data" / "general.json";
  // A temporary file left by an interrupted save must not block the next one.
  write_text(temp.path() / "nested" / "data" / "general.json.tmp", "left from a crash");
  // Longer than the new content, so writing over it in place would leave a tail that the exact
  // comparison below catches.
  write_text(file, R"({"start_hidden":false,"tray":true,"long":"old content"})");

  ASSERT_TRUE(shell_save_stored({true, false}, file));
  EXPECT_EQ(read_text(file), std::string(R"({"start_hidden":true,"tray":false})"));
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));

  write_text(temp.path() / "blocker", "");
  EXPECT_FALSE(shell_save_stored({}, temp.path() / "blocker" / "general.json"));
}

TEST(GeneralPrefsArgument, decodes_all_three_keys_or_three_booleans_and_refuses_the_rest) {
  struct Case {
    const char* json;
    std::optional<GeneralPrefs> expected;
    const char* error_part;
  };
  // Stricter than the stored file: all three values must be there, as keys in any order or as an
  // array in the order open_at_login, start_hidden, tray. Unknown keys are still ignored.
  const Case cases[] = {
      {R"({"open_at_login":true,"start_hidden":false,"tray":false})",
       GeneralPrefs{true, false, false}, ""},
      {R"({"tray":true,"extra":null,"start_hidden":true,"open_at_login":false})",
       GeneralPrefs{false, true, true}, ""},
      {"[false,true,false]", GeneralPrefs{false, true, false}, ""},
      {R"({"open_at_login":true,"start_hidden":false})", std::nullopt, "missing field `tray`"},
      {R"({"open_at_login":true,"tray":true,"tray":false,"start_hidden":true})", std::nullopt,
       "duplicate field `tray`"},
      {R"({"open_at_login":1,"start_hidden":false,"tray":true})", std::nullopt, ""},
      {"[true,true]", std::nullopt, "invalid length"},
      {"[true,true,true,true]", std::nullopt, "invalid length"},
      {"[true,null,true]", std::nullopt, ""},
      {"null", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto decoded = core::json::read_document<GeneralPrefs>(c.json);
    if (c.expected) {
      ASSERT_TRUE(decoded);
      EXPECT_EQ(*decoded, *c.expected);
    } else {
      ASSERT_FALSE(decoded);
      // An empty error_part is found in any message, so those cases check only that the text is
      // refused.
      EXPECT_NE(decoded.error().message.find(c.error_part), std::string::npos)
          << decoded.error().message;
    }
  }
}

TEST(GeneralPrefsAnswer, holds_the_live_login_item_state_in_key_order) {
  // The path is never used, since building the answer only reads the values in memory and asks the
  // login item.
  GeneralSettings settings("/unused/general.json", {true, false});
  FakeLoginItem login;
  login.enabled = true;
  EXPECT_EQ(core::json::to_json(general_prefs(settings, login)),
            R"({"open_at_login":true,"start_hidden":true,"tray":false})");
  login.fail_query = true;
  // A login item that cannot be queried is shown as off, although the fake is still enabled.
  EXPECT_FALSE(general_prefs(settings, login).open_at_login);
}

// Starts with the login item off, the tray on and no file written yet. The toggle records every
// call, so tray_changes shows both how often and which way the tray was switched.
struct SetPrefs : ::testing::Test {
  TempFolder temp;
  GeneralSettings settings{temp.path() / "general.json", {false, true}};
  FakeLoginItem login;
  std::vector<bool> tray_changes;
  TrayToggle toggle = [this](bool on) { tray_changes.push_back(on); };
};

TEST_F(SetPrefs, saves_then_updates_the_values_and_leaves_an_unchanged_login_item_alone) {
  login.enabled = true;
  ASSERT_TRUE(set_general_prefs(settings, login, {true, true, true}, toggle));
  // The item was already on and is asked to be on, so neither enable nor disable may be called.
  EXPECT_EQ(login.enables + login.disables, 0);
  EXPECT_EQ(settings.values(), (StoredGeneral{true, true}));
  EXPECT_EQ(read_text(settings.file()), std::string(R"({"start_hidden":true,"tray":true})"));
  EXPECT_TRUE(tray_changes.empty());

  // Only open_at_login differs from the call before, which gives exactly one disable.
  ASSERT_TRUE(set_general_prefs(settings, login, {false, true, true}, toggle));
  EXPECT_EQ(login.disables, 1);
  EXPECT_FALSE(login.enabled);
}

TEST_F(SetPrefs, removes_the_tray_when_turned_off_and_builds_it_when_turned_on_again) {
  ASSERT_TRUE(set_general_prefs(settings, login, {false, false, false}, toggle));
  ASSERT_TRUE(set_general_prefs(settings, login, {false, false, false}, toggle));
  ASSERT_TRUE(set_general_prefs(settings, login, {false, false, true}, toggle));
  // Three calls but two changes: the second asks for the state already reached and must not remove
  // the tray again.
  EXPECT_EQ(tray_changes, (std::vector<bool>{false, true}));
}

TEST_F(SetPrefs, answers_save_failed_and_changes_nothing_when_the_file_cannot_be_written) {
  auto& log = LogCapture::get();
  write_text(temp.path() / "blocker", "");
  GeneralSettings blocked(temp.path() / "blocker" / "general.json", {false, true});
  log.take();

  // The login item goes from off to on first, then the save fails, so the new tray value is
  // neither kept nor acted on.
  auto answer = set_general_prefs(blocked, login, {true, true, false}, toggle);

  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().to_json(), R"({"code":"client.save_failed","request_id":null})");
  EXPECT_EQ(blocked.values(), (StoredGeneral{false, true}));
  EXPECT_TRUE(tray_changes.empty());
  EXPECT_TRUE(login.enabled) << "a login item change already made stays";
  if (log.installed()) {
    EXPECT_NE(log.take().find("could not save general settings"), std::string::npos);
  }
}

TEST_F(SetPrefs, answers_save_failed_without_writing_when_the_login_item_cannot_change) {
  login.fail_enable = true;
  auto answer = set_general_prefs(settings, login, {true, true, false}, toggle);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().code, "client.save_failed");
  EXPECT_FALSE(answer.error().request_id);
  // The login item is tried before the file, so its failure means that nothing is written at all.
  EXPECT_FALSE(std::filesystem::exists(settings.file()));
  EXPECT_EQ(settings.values(), (StoredGeneral{false, true}));
}

}  // namespace
}  // namespace zelto::desktop
