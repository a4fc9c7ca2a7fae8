#include "desktop/commands/command_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "desktop/commands/unavailable_commands.hpp"

namespace zelto::desktop {
namespace {

TEST(CommandTable, holds_208_unique_names_of_8_to_23_bytes) {
  std::set<std::string_view> names;
  for (const CommandSpec& spec : command_table()) {
    EXPECT_TRUE(names.insert(spec.name).second) << spec.name;
    EXPECT_GE(spec.name.size(), min_command_name_bytes) << spec.name;
    EXPECT_LE(spec.name.size(), max_command_name_bytes) << spec.name;
    EXPECT_EQ(find_command(spec.name), &spec) << spec.name;
  }
  EXPECT_EQ(names.size(), 208u);
}

TEST(CommandTable, splits_into_19_main_thread_and_189_task_commands) {
  std::set<std::string_view> main;
  int inline_count = 0;
  for (const CommandSpec& spec : command_table()) {
    if (spec.runs != Runs::task) main.insert(spec.name);
    if (spec.runs == Runs::main_inline) ++inline_count;
  }
  const std::set<std::string_view> expected{
      "app_info",        "links_take",        "notify_prefs",  "general_prefs",
      "set_tray_unread", "set_general_prefs", "window_ready",  "chat_nudge",
      "files_limits",    "files_stage_bytes", "files_unstage", "file_cancel_download",
      "file_reveal",     "set_notify_prefs",  "preview_sound", "update_restart",
      "open_legal",      "open_link",         "open_contact"};
  EXPECT_EQ(main, expected);
  EXPECT_EQ(inline_count, 5);
}

TEST(CommandTable, argument_keys_are_camel_case_and_unique_per_command) {
  for (const CommandSpec& spec : command_table()) {
    std::set<std::string_view> keys;
    for (const ArgSpec& arg : spec.args) {
      EXPECT_TRUE(keys.insert(arg.key).second) << spec.name << " " << arg.key;
      EXPECT_EQ(arg.key.find('_'), std::string_view::npos) << spec.name << " " << arg.key;
      EXPECT_TRUE(std::islower(static_cast<unsigned char>(arg.key.front())))
          << spec.name << " " << arg.key;
      if (arg.type == ArgType::choice || arg.type == ArgType::choice_list) {
        EXPECT_FALSE(arg.choices.empty()) << spec.name << " " << arg.key;
      }
    }
  }
}

TEST(CommandTable, only_files_stage_bytes_takes_the_raw_request) {
  for (const CommandSpec& spec : command_table()) {
    bool raw = std::any_of(spec.args.begin(), spec.args.end(),
                           [](const ArgSpec& a) { return a.type == ArgType::raw_request; });
    EXPECT_EQ(raw, spec.name == "files_stage_bytes") << spec.name;
  }
}

TEST(CommandTable, rows_keep_their_state_and_argument_order) {
  const CommandSpec* send = find_command("chat_send_file");
  ASSERT_NE(send, nullptr);
  EXPECT_EQ(send->state, (std::vector<SharedState>{SharedState::core, SharedState::staging}));
  std::vector<std::string_view> keys;
  for (const ArgSpec& arg : send->args) keys.push_back(arg.key);
  EXPECT_EQ(keys, (std::vector<std::string_view>{"conversationId", "clientMsgId", "token",
                                                 "caption", "options"}));
  EXPECT_TRUE(send->args[3].optional);
  EXPECT_FALSE(send->args[4].optional);
}

TEST(FindCommand, matches_names_exactly) {
  struct Case {
    std::string name;
    bool known;
  };
  const Case cases[] = {
      {"chat_send", true},
      {"Chat_send", false},
      {"chat_send ", false},
      {"chatsend", false},
      {"chat_sendx", false},
      {"app_inf", false},
      {"", false},
      {"chat_send_scheduled_now", true},
      {"chat_send_scheduled_now_", false},
      {std::string(200, 'a'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(find_command(c.name) != nullptr, c.known) << c.name;
}

TEST(UnavailableCommands, every_listed_name_is_a_unique_table_command) {
  std::set<std::string_view> seen;
  for (std::string_view name : unavailable_commands()) {
    EXPECT_NE(find_command(name), nullptr) << name;
    EXPECT_TRUE(seen.insert(name).second) << name;
  }
  EXPECT_EQ(unavailable_handlers().size(), seen.size());
}

}  // namespace
}  // namespace zelto::desktop
