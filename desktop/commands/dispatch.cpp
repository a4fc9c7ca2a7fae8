#include "desktop/commands/dispatch.hpp"

#include <memory>
#include <utility>

#include "desktop/base/command_error.hpp"
#include "desktop/commands/argument_decode.hpp"
#include "desktop/commands/typed_handler.hpp"
#include "desktop/commands/unavailable_commands.hpp"

namespace zelto::desktop {
namespace {

// Decodes state then arguments in row order, then the row's argument struct; the first failure
// answers and the body never runs. Shared by the main-thread path and the task path so both
// fail alike.
void decode_and_run(const CommandEntry& spec, const std::function<bool(SharedState)>& registered,
                    const CommandBody& body, Invocation invocation, Reply reply) {
  for (SharedState state : spec.state) {
    if (!registered || !registered(state)) {
      reply.fail(state_not_registered_text(state, spec.name));
      return;
    }
  }
  auto args = decode_arguments(spec, invocation);
  if (!args) {
    reply.fail(std::move(args).error());
    return;
  }
  CommandCall call{&spec, std::move(invocation), std::move(args).value()};
  body(std::move(call), std::move(reply));
}

// std::function needs a copyable job; the call and its single-use reply ride in a shared box.
struct TaskBox {
  const CommandEntry* spec;
  std::function<bool(SharedState)> registered;
  CommandBody body;
  Invocation invocation;
  Reply reply;
};

}  // namespace

RawJson command_error_json(const CommandError& error) {
  return RawJson::from_writer(error.to_json());
}

std::string state_not_registered_text(SharedState state, std::string_view command) {
  return "state `" + std::string(state_argument_name(state)) + "` of command `" +
         std::string(command) + "` was never registered";
}

Dispatcher::Dispatcher(DispatchHooks hooks, const CommandTable& table, HandlerSet handlers)
    : hooks_(std::move(hooks)), table_(table), handlers_(std::move(handlers)) {}

bool Dispatcher::ipc_dispatch(Invocation invocation, Reply reply) const {
  const CommandEntry* spec = table_.find(invocation.name);
  if (!spec) {
    reply.fail(unknown_command_text(invocation.name));
    return false;
  }
  // A table row without a handler must still answer, never hang the page.
  auto found = handlers_.find(spec->name);
  CommandBody body =
      found != handlers_.end() && found->second ? found->second : unavailable_handler();

  if (spec->runs != Runs::task) {
    decode_and_run(*spec, hooks_.is_registered, body, std::move(invocation), std::move(reply));
    return true;
  }
  if (!hooks_.start_task) {
    reply.fail(command_error_json(CommandError::from_code(unavailable_code)));
    return true;
  }
  auto box = std::make_shared<TaskBox>(TaskBox{spec, hooks_.is_registered, std::move(body),
                                               std::move(invocation), std::move(reply)});
  hooks_.start_task([box] {
    decode_and_run(*box->spec, box->registered, box->body, std::move(box->invocation),
                   std::move(box->reply));
  });
  return true;
}

void answer_struct_mismatch(const CommandCall& call, Reply reply) {
  reply.fail("arguments of command `" + std::string(call.spec->name) +
             "` were not read into its handler's struct");
}

}  // namespace zelto::desktop
