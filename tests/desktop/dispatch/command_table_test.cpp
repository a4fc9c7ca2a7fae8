/*
 * Checks rules that the rows of the command table must keep, and how names are looked up in it.
 * Most tests walk the whole table, so a new row is held to them without a change here. They cover
 * names, the thread a command runs on, its shared states and its argument keys. The rest pin
 * single rows, build small tables of their own, or compare the list of unavailable commands with
 * the table.
 */
#include "desktop/commands/command_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "desktop/commands/all/command_handlers.hpp"

namespace zelto::desktop {
namespace {

// The page writes these names by hand: lower-case words joined by single underscores.
bool snake_case_name(std::string_view name) {
  // The empty test has to come first, since `front()` and `back()` are undefined on an empty view.
  if (name.empty() || name.front() == '_' || name.back() == '_') return false;
  if (name.find("__") != std::string_view::npos) return false;
  // Digits are allowed inside a name but not at its start, so `2fa_code` passes the range test and
  // fails on `islower`. The cast is needed because `islower` is undefined for negative `char`
  // values.
  return std::all_of(
             name.begin(), name.end(),
             [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }) &&
         std::islower(static_cast<unsigned char>(name.front()));
}

TEST(CommandTable, names_are_unique_snake_case_of_8_to_23_bytes_and_found_as_themselves) {
  std::set<std::string_view> names;
  for (const CommandEntry& spec : command_table()) {
    // `insert` reports false in `second` when the name is already in the set, which catches a
    // duplicate.
    EXPECT_TRUE(names.insert(spec.name).second) << spec.name;
    EXPECT_TRUE(snake_case_name(spec.name)) << spec.name;
    EXPECT_GE(spec.name.size(), min_command_name_bytes) << spec.name;
    EXPECT_LE(spec.name.size(), max_command_name_bytes) << spec.name;
    // Compares addresses, so the lookup must return this very row and not a copy or another row.
    EXPECT_EQ(find_command(spec.name), &spec) << spec.name;
  }
}

TEST(CommandTable, commands_on_the_shell_the_notify_state_or_the_pending_link_run_on_main) {
  // Those states belong to the main thread; a task would reach them from another one.
  for (const CommandEntry& spec : command_table()) {
    const bool main_state = std::any_of(spec.state.begin(), spec.state.end(), [](SharedState s) {
      return s == SharedState::shell || s == SharedState::notify_state ||
             s == SharedState::pending_link;
    });
    if (main_state) {
      // Asks only that the command is not a task. Rows that use other states, such as `core` or
      // `staging`, are free to run either way.
      EXPECT_NE(spec.runs, Runs::task) << spec.name;
    }
  }
}

TEST(CommandTable, the_raw_request_command_runs_on_main_and_takes_nothing_else) {
  for (const CommandEntry& spec : command_table()) {
    const bool raw = std::any_of(spec.args.begin(), spec.args.end(),
                                 [](const ArgRule& a) { return a.type == ArgType::raw_request; });
    if (!raw) continue;
    EXPECT_EQ(spec.runs, Runs::main) << spec.name;
    // The raw request must be the row's single argument, so no named key stands beside it.
    EXPECT_EQ(spec.args.size(), 1u) << spec.name;
  }
}

TEST(CommandTable, argument_keys_are_camel_case_and_unique_per_command) {
  for (const CommandEntry& spec : command_table()) {
    // The set starts anew for every command, so a key such as `conversationId` may recur across
    // rows but not within one.
    std::set<std::string_view> keys;
    for (const ArgRule& arg : spec.args) {
      EXPECT_TRUE(keys.insert(arg.key).second) << spec.name << " " << arg.key;
      EXPECT_EQ(arg.key.find('_'), std::string_view::npos) << spec.name << " " << arg.key;
      EXPECT_TRUE(std::islower(static_cast<unsigned char>(arg.key.front())))
          << spec.name << " " << arg.key;
      // A choice argument with an empty list would leave no value to accept.
      if (arg.type == ArgType::choice || arg.type == ArgType::choice_list) {
        EXPECT_FALSE(arg.choices.empty()) << spec.name << " " << arg.key;
      }
    }
  }
}

TEST(CommandTable, only_files_stage_bytes_takes_the_raw_request) {
  for (const CommandEntry& spec : command_table()) {
    bool raw = std::any_of(spec.args.begin(), spec.args.end(),
                           [](const ArgRule& a) { return a.type == ArgType::raw_request; });
    // Holds in both directions: no other row may take the raw request, and this one must. The test
    // of the raw command's thread above skips rows without it and would pass if none were left.
    EXPECT_EQ(raw, spec.name == "files_stage_bytes") << spec.name;
  }
}

// The order of the arguments matters beyond the table, as it decides which bad key a failed call
// reports.
TEST(CommandTable, rows_keep_their_state_and_argument_order) {
  const CommandEntry* send = find_command("chat_send_file");
  ASSERT_NE(send, nullptr);
  EXPECT_EQ(send->state, (std::vector<SharedState>{SharedState::core, SharedState::staging}));
  std::vector<std::string_view> keys;
  for (const ArgRule& arg : send->args) keys.push_back(arg.key);
  EXPECT_EQ(keys, (std::vector<std::string_view>{"conversationId", "clientMsgId", "token",
                                                 "caption", "options"}));
  // Position 3 is `caption`, which may be left out, and position 4 is `options`, which may not.
  EXPECT_TRUE(send->args[3].optional);
  EXPECT_FALSE(send->args[4].optional);
}

TEST(CommandTable, refuses_a_name_given_twice_or_of_the_wrong_length) {
  // A minimal row with no states and no arguments, so only the name can make the table refuse it.
  auto row = [](std::string_view name) { return CommandEntry{name, Runs::task, {}, {}}; };
  EXPECT_THROW(CommandTable({row("chat_open"), row("chat_open")}), std::logic_error);
  EXPECT_THROW(CommandTable({row("chat")}), std::logic_error);
  // All three names here have 9 bytes, so the miss on `chat_send` is decided by the characters and
  // not by the length.
  const CommandTable two({row("chat_open"), row("chat_pins")});
  EXPECT_EQ(two.size(), 2u);
  EXPECT_EQ(two.find("chat_pins")->name, "chat_pins");
  EXPECT_EQ(two.find("chat_send"), nullptr);
}

TEST(FindCommand, matches_names_exactly) {
  struct Case {
    std::string name;
    bool known;
  };
  // `chat_send_scheduled_now` has 23 bytes, the upper limit, and one more underscore takes it
  // past. `app_inf` has 7, one below the lower limit. `Chat_send` has an accepted length and
  // differs from a real name only in case, so it must fail on content.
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
  // `seen` holds the listed names without repeats, so equal sizes mean one handler for each of
  // them.
  EXPECT_EQ(unavailable_handlers().size(), seen.size());
}

}  // namespace
}  // namespace zelto::desktop
