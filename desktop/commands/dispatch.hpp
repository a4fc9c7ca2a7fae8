#pragma once
// `ipc_dispatch`: routes each page call to its command's handler. Main-thread commands decode
// and answer before it returns; task commands move the whole call into a task that decodes
// and answers later. Holds no state of its own beyond the table, the handlers and the two hooks.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "desktop/base/raw_json.hpp"
#include "desktop/bridge/command_invocation.hpp"
#include "desktop/commands/command_args.hpp"
#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/command_table.hpp"

namespace zelto::desktop {

// One call whose shared state and arguments have decoded. The invocation's argument object is
// gone by then: the values are in `args`, the row's argument struct.
struct CommandCall {
  const CommandEntry* spec;
  Invocation invocation;
  DecodedArgs args;
};

// Answers through `reply` with its result or a `CommandError`.
using CommandBody = std::function<void(CommandCall call, Reply reply)>;
using HandlerSet = std::map<std::string, CommandBody, std::less<>>;

struct DispatchHooks {
  // Whether the shell's registry holds this shared state.
  std::function<bool(SharedState)> is_registered;
  // Runs the job on the async runtime; the dispatcher keeps no handle to it.
  std::function<void(std::function<void()> job)> start_task;
};

struct CommandError;

// The `CommandError` object as a failure answer carries it (an object, not its text).
RawJson command_error_json(const CommandError& error);

// The shell's text for a shared state a command takes but nobody registered.
std::string state_not_registered_text(SharedState state, std::string_view command);

class Dispatcher {
 public:
  // `table` outlives the dispatcher (the program's is static).
  Dispatcher(DispatchHooks hooks, const CommandTable& table, HandlerSet handlers);

  // True for a known name (answered, or handed to a task that will answer). False for any
  // other name, which is answered at once with the shell's not-found text.
  bool ipc_dispatch(Invocation invocation, Reply reply) const;

 private:
  DispatchHooks hooks_;
  const CommandTable& table_;
  HandlerSet handlers_;
};

}  // namespace zelto::desktop
