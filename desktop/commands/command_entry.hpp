#pragma once
// One row of the page's command set: its name, where it runs, the shared state it takes, its
// argument keys in decoding order, and the argument struct its handler receives. Each area
// declares its rows beside its handlers (`command_row<Args>` in command_row.hpp); the program's
// table gathers them, and the page's copy of the table is written from the same rows.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.hpp"
#include "core/json/json_record.hpp"
#include "desktop/registry/shared_states.hpp"

namespace zelto::desktop {

enum class Runs {
  main_inline,  // answered on the main thread by the dispatcher itself
  main,         // a handler that runs to its end on the main thread
  task,         // a task on the async runtime, answering whenever it finishes
};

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

struct ArgRule {
  std::string_view key;
  ArgType type;
  bool optional = false;
  std::vector<std::string_view> choices;
  std::string_view record;
};

class DecodedArgs;
struct CheckedArguments;
struct CommandEntry;

// One field of a row's argument struct as the row test sees it: its key, whether it may be
// absent, and whether it reads a given JSON value on its own.
struct ArgFieldProbe {
  std::string_view key;
  core::json::Presence presence;
  std::function<bool(std::string_view value_json)> reads;
};

// A row's argument struct as the row test sees it: its JSON fields in table order, and whether
// it takes the raw request of a bytes call.
struct ArgStructProbe {
  std::vector<ArgFieldProbe> fields;
  bool takes_raw_request = false;
};

// Reads the row's argument struct from the values that passed the row's checks; the error is
// the page's text. Each row's reader is made by `command_row` from its struct.
using ArgStructRead = core::Result<DecodedArgs, std::string> (*)(const CommandEntry& spec,
                                                                 CheckedArguments& checked);
using ArgStructDescribe = ArgStructProbe (*)();

struct CommandEntry {
  std::string_view name;
  Runs runs;
  std::vector<SharedState> state;
  std::vector<ArgRule> args;
  // Null only in a row made by hand without a struct; its handler then receives none.
  ArgStructRead read_struct = nullptr;
  ArgStructDescribe describe_struct = nullptr;
};

inline constexpr std::size_t min_command_name_bytes = 8;
inline constexpr std::size_t max_command_name_bytes = 23;

// Argument rules as the rows write them; a rows function takes them in with
// `using namespace arg_rules;`.
namespace arg_rules {
inline ArgRule req(std::string_view key, ArgType type) { return {key, type, false, {}, {}}; }
inline ArgRule opt(std::string_view key, ArgType type) { return {key, type, true, {}, {}}; }
inline ArgRule text(std::string_view key) { return req(key, ArgType::text); }
inline ArgRule uuid(std::string_view key) { return req(key, ArgType::uuid); }
inline ArgRule flag(std::string_view key) { return req(key, ArgType::boolean); }
inline ArgRule conv() { return uuid("conversationId"); }
inline ArgRule rec(std::string_view key, std::string_view record) {
  return {key, ArgType::record, false, {}, record};
}
inline ArgRule opt_rec(std::string_view key, std::string_view record) {
  return {key, ArgType::record, true, {}, record};
}
inline ArgRule rec_list(std::string_view key, std::string_view record) {
  return {key, ArgType::record_list, false, {}, record};
}
inline ArgRule pick(std::string_view key, std::vector<std::string_view> choices) {
  return {key, ArgType::choice, false, std::move(choices), {}};
}
inline ArgRule opt_pick(std::string_view key, std::vector<std::string_view> choices) {
  return {key, ArgType::choice, true, std::move(choices), {}};
}
inline ArgRule pick_list(std::string_view key, std::vector<std::string_view> choices) {
  return {key, ArgType::choice_list, false, std::move(choices), {}};
}
using S = SharedState;
}  // namespace arg_rules

}  // namespace zelto::desktop
