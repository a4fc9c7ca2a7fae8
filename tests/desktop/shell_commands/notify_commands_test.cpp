#include "desktop/commands/shell/notify_commands.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "desktop/settings/notify_state.hpp"
#include "tests/desktop/settings/temp_folder.hpp"
#include "tests/desktop/shell_commands/command_harness.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;
using testing::Answer;
using testing::CommandHarness;
using testing::TempFolder;

TEST(SetNotifyPrefs, stores_the_record_read_with_defaults_and_keeps_the_old_one_when_saving_fails) {
  TempFolder temp;
  const auto folder = temp.path() / "data";
  std::filesystem::create_directories(folder);
  const auto file = folder / "notifications.json";
  NotifyPrefs before;
  before.quiet = true;
  before.mode = NotifyMode::nothing;
  auto notify = std::make_shared<NotifyState>(file, before);
  CommandHarness h;
  h.states.register_notify(notify);

  // Only `show` given: every other field takes its default, not its current value.
  EXPECT_EQ(h.call("set_notify_prefs", {{"prefs", {{"show", "sender"}}}}), (Answer{true, nullptr}));
  NotifyPrefs expected;
  expected.show = NotifyShow::sender;
  EXPECT_EQ(notify->prefs(), expected);
  EXPECT_EQ(notify_load_prefs(file), expected);
  EXPECT_EQ(h.call("notify_prefs").value, json::parse(notify_prefs_write(expected)));

  // A record that does not read changes nothing.
  EXPECT_FALSE(h.call("set_notify_prefs", {{"prefs", {{"mode", "everything"}}}}).ok);
  EXPECT_EQ(notify->prefs(), expected);

  // A folder where the temporary file should go: the save fails, memory keeps the old record.
  std::filesystem::create_directory(folder / "notifications.json.tmp");
  EXPECT_EQ(h.call("set_notify_prefs", {{"prefs", {{"quiet_from", 1500}}}}),
            (Answer{false, json::parse(R"({"code":"client.save_failed","request_id":null})")}));
  EXPECT_EQ(notify->prefs(), expected);
  EXPECT_EQ(notify_load_prefs(file), expected);
}

TEST(PreviewSound, answers_null_for_any_name) {
  CommandHarness h;
  for (const char* name : {"default", "../../x.wav", "$(touch /tmp/x)", ""}) {
    EXPECT_EQ(h.call("preview_sound", {{"name", name}}), (Answer{true, nullptr})) << name;
  }
}

}  // namespace
}  // namespace zelto::desktop
