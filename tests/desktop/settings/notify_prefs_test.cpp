/*
 * Checks that notification settings survive the trip between NotifyPrefs and notifications.json,
 * and that text which does not fit is refused as a whole. One table feeds every text to
 * parse_notify_prefs, which answers nullopt for a misfit, and then through a file to
 * notify_load_prefs, which turns the same misfit into the defaults. The write test pins the exact
 * bytes, and the save tests lean on that by comparing files with the writer's output. Tests that
 * touch the disk work in a TempFolder of their own, so they do not depend on each other.
 */
#include "desktop/settings/notify_prefs.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "tests/desktop/settings/temp_folder.hpp"

namespace zelto::desktop {
namespace {

using testing::read_text;
using testing::TempFolder;
using testing::write_text;

// Spelled out by hand rather than produced by the writer, so a changed default, key order or
// spacing fails a test. The two raw literals join into one string without a line break.
constexpr std::string_view default_bytes =
    R"({"desktop":true,"mode":"all","sound":true,"show":"nothing","paused_until":null,)"
    R"("quiet":false,"quiet_from":1320,"quiet_to":480})";

// Only quiet is off its default of false, so a result equal to this shows both that the key was
// read and that the other seven fields kept their defaults.
NotifyPrefs with_quiet() {
  NotifyPrefs prefs;
  prefs.quiet = true;
  return prefs;
}

// All eight fields differ from the defaults in default_bytes. A field that the reader or writer
// forgets would fall back to its default and break the comparison.
NotifyPrefs all_changed() {
  NotifyPrefs prefs;
  prefs.desktop = false;
  prefs.mode = NotifyMode::direct_and_mentions;
  prefs.sound = false;
  prefs.show = NotifyShow::message;
  prefs.paused_until = 1'790'000'000;
  prefs.quiet = true;
  // 0 and 65535 are the outermost values that still fit: the table below refuses -1 and 65536.
  prefs.quiet_from = 0;
  prefs.quiet_to = 65535;
  return prefs;
}

// A text is taken whole or not at all: one misfit value gives nullopt even though the other fields
// could have kept their defaults. Arrays are read by position in record order, and a short one
// leaves the rest at the defaults.
TEST(NotifyPrefsRead, objects_and_arrays_take_defaults_for_what_is_missing_and_refuse_misfits) {
  // Zero is a time like any other and must stay distinct from null, which means no pause and
  // equals the default.
  NotifyPrefs paused_only;
  paused_only.paused_until = 0;
  NotifyPrefs paused_before_1970;
  paused_before_1970.paused_until = -1;
  // The lowest 64-bit value is accepted, while 9223372036854775808, one above the highest, is
  // refused instead of wrapping round.
  NotifyPrefs paused_at_lowest;
  paused_at_lowest.paused_until = std::numeric_limits<std::int64_t>::min();
  // Expected from [false,"nothing"]: position 0 is desktop, position 1 is mode, and the six fields
  // after them are not given.
  NotifyPrefs first_two;
  first_two.desktop = false;
  first_two.mode = NotifyMode::nothing;
  NotifyPrefs senders;
  senders.show = NotifyShow::sender;

  struct Case {
    const char* text;
    std::optional<NotifyPrefs> expected;
  };
  // Pairs worth keeping together: an unknown key is skipped along with what is nested in it, so
  // the inner "quiet":false does not count as a second quiet; "all" is a mode but not a value for
  // show; "All" fails because case matters; white space around the value is fine, but anything
  // else after it is not. The nine-element array is one longer than the record and is refused.
  const Case cases[] = {
      {R"({"quiet":true})", with_quiet()},
      {"{}", NotifyPrefs{}},
      {"[]", NotifyPrefs{}},
      {" \n{\"quiet\":true}\t", with_quiet()},
      {R"({"other":{"quiet":false},"quiet":true,"more":[1,null]})", with_quiet()},
      {R"({"paused_until":null})", NotifyPrefs{}},
      {R"({"paused_until":0})", paused_only},
      {R"({"paused_until":-1})", paused_before_1970},
      {R"({"paused_until":-9223372036854775808})", paused_at_lowest},
      {R"({"show":"sender"})", senders},
      {R"({"quiet_to":65535,"quiet_from":0,"show":"message","mode":"direct_and_mentions",)"
       R"("desktop":false,"sound":false,"quiet":true,"paused_until":1790000000})",
       all_changed()},
      {R"([false,"direct_and_mentions",false,"message",1790000000,true,0,65535])", all_changed()},
      {R"([false,"nothing"])", first_two},
      {R"([true,"all",true,"nothing",null,true])", with_quiet()},
      // A key twice, even with the same value.
      {R"({"desktop":true,"desktop":true})", std::nullopt},
      {R"({"mode":"everything"})", std::nullopt},
      {R"({"mode":"All"})", std::nullopt},
      {R"({"show":"all"})", std::nullopt},
      {R"({"desktop":null})", std::nullopt},
      {R"({"desktop":1})", std::nullopt},
      {R"({"quiet":"true"})", std::nullopt},
      {R"({"quiet_from":65536})", std::nullopt},
      {R"({"quiet_to":-1})", std::nullopt},
      {R"({"quiet_from":60.5})", std::nullopt},
      {R"({"paused_until":9223372036854775808})", std::nullopt},
      {R"({"paused_until":"1790000000"})", std::nullopt},
      {R"([true,"all",true,"nothing",null,false,1320,480,true])", std::nullopt},
      {R"([null])", std::nullopt},
      {R"(["all"])", std::nullopt},
      {R"({"quiet":true} x)", std::nullopt},
      {R"({"quiet":true}{})", std::nullopt},
      {"null", std::nullopt},
      {"true", std::nullopt},
      {"", std::nullopt},
      {"{", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_notify_prefs(c.text), c.expected);

    TempFolder temp;
    auto file = temp.path() / "notifications.json";
    write_text(file, c.text);
    // The loader cannot tell a refusal from an empty record: {"desktop":1} and {} both end as the
    // defaults here. Only the parser check above separates the two.
    EXPECT_EQ(notify_load_prefs(file), c.expected.value_or(NotifyPrefs{}));
  }
}

TEST(NotifyPrefsRead, a_missing_or_unreadable_file_gives_the_defaults) {
  TempFolder temp;
  EXPECT_EQ(notify_load_prefs(temp.path() / "notifications.json"), NotifyPrefs{});
  // A folder passes a plain existence check yet has no text to read, so the failed read itself has
  // to lead to the defaults.
  std::filesystem::create_directories(temp.path() / "folder.json");
  EXPECT_EQ(notify_load_prefs(temp.path() / "folder.json"), NotifyPrefs{});
}

TEST(NotifyPrefsWrite, writes_compact_json_in_record_order_and_reads_back_the_same) {
  EXPECT_EQ(notify_prefs_write(NotifyPrefs{}), default_bytes);
  EXPECT_EQ(notify_prefs_write(all_changed()),
            R"({"desktop":false,"mode":"direct_and_mentions","sound":false,"show":"message",)"
            R"("paused_until":1790000000,"quiet":true,"quiet_from":0,"quiet_to":65535})");
  // Fills in the values the other two records lack. Together the three cover the modes all,
  // direct_and_mentions and nothing, and the show values nothing, message and sender.
  NotifyPrefs nothing;
  nothing.mode = NotifyMode::nothing;
  nothing.show = NotifyShow::sender;
  for (const NotifyPrefs& prefs : {NotifyPrefs{}, all_changed(), nothing}) {
    // Comparing the optional with a plain record also fails on nullopt, so the writer may not
    // produce anything its own reader refuses.
    EXPECT_EQ(parse_notify_prefs(notify_prefs_write(prefs)), prefs);
  }
}

TEST(NotifyPrefsSave, replaces_the_file_through_its_temporary_sibling) {
  TempFolder temp;
  auto file = temp.path() / "data" / "notifications.json";
  // A temporary left by an earlier run must neither block the next save nor end up in the result.
  write_text(temp.path() / "data" / "notifications.json.tmp", "left from a crash");
  write_text(file,
             R"({"quiet":true,"padding":"longer than what replaces it......................."})");

  ASSERT_TRUE(notify_save_prefs(all_changed(), file));
  EXPECT_EQ(read_text(file), notify_prefs_write(all_changed()));
  // The temporary has become the real file, so nothing may remain under its name.
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "data" / "notifications.json.tmp"));
  EXPECT_EQ(notify_load_prefs(file), all_changed());

  // The folder is made when it is missing.
  auto fresh = temp.path() / "new" / "data" / "notifications.json";
  ASSERT_TRUE(notify_save_prefs(NotifyPrefs{}, fresh));
  EXPECT_EQ(read_text(fresh), std::string(default_bytes));
}

TEST(NotifyPrefsSave, a_failed_write_reports_it_and_leaves_the_old_file_whole) {
  TempFolder temp;
  auto file = temp.path() / "notifications.json";
  write_text(file, R"({"quiet":true})");
  // The temporary's name taken by a folder: the write cannot even start.
  std::filesystem::create_directories(temp.path() / "notifications.json.tmp");

  // The new settings differ from the old file in every field, so even a partial write would show
  // in the text read back below.
  auto saved = notify_save_prefs(all_changed(), file);
  ASSERT_FALSE(saved);
  // The error has to name the path that was in the way, since that is what tells a reader of the
  // message where to look.
  EXPECT_NE(saved.error().find("notifications.json.tmp"), std::string::npos) << saved.error();
  EXPECT_EQ(read_text(file), std::string(R"({"quiet":true})"));

  // A regular file cannot act as a parent folder, so creating the folder fails before any file is
  // opened. The failure must come back as a result: an exception would fail the test as well.
  write_text(temp.path() / "blocker", "");
  EXPECT_FALSE(notify_save_prefs(NotifyPrefs{}, temp.path() / "blocker" / "notifications.json"));
}

}  // namespace
}  // namespace zelto::desktop
