#pragma once
// The page's command set: every name the dispatcher knows, where it runs, the shared state it
// takes and its argument keys, in decoding order. Fixed at build time; nothing else lists
// commands, so the page client and the handler lists are checked against this table.

#include <span>
#include <string_view>
#include <vector>

namespace zelto::desktop {

enum class Runs {
  main_inline,  // answered on the main thread by the dispatcher itself
  main,         // a handler that runs to its end on the main thread
  task,         // a task on the async runtime, answering whenever it finishes
};

enum class SharedState { core, shell, staging, signup_pending, notify_state, pending_link };

// The name a shared state goes by in failure texts.
std::string_view state_argument_name(SharedState state);

enum class ArgType {
  text,
  uuid,
  boolean,
  integer,
  uint32,
  language,  // "en" or "ar"
  choice,    // one of `choices`
  record,    // a JSON object read by the record's owner (`record` names it)
  text_list,
  uuid_list,
  integer_list,
  choice_list,
  record_list,
  index_word_pairs,  // [[integer, text], ...]
  raw_request,       // the bytes payload and its headers, unread
};

struct ArgSpec {
  std::string_view key;
  ArgType type;
  bool optional = false;
  std::vector<std::string_view> choices;
  std::string_view record;
};

struct CommandSpec {
  std::string_view name;
  Runs runs;
  std::vector<SharedState> state;
  std::vector<ArgSpec> args;
};

inline constexpr std::size_t min_command_name_bytes = 8;
inline constexpr std::size_t max_command_name_bytes = 23;

// Every command, grouped by the area that owns its handler.
std::span<const CommandSpec> command_table();

// Exact, case-sensitive match; nullptr for a name the program does not know.
const CommandSpec* find_command(std::string_view name);

}  // namespace zelto::desktop
