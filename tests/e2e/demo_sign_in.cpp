// Signs a person in before the program's window opens (for the demo and the real-program tests),
// with the program's own core and command, so the window starts on the chat list. It reads the same
// folders and "server.json" as the program (from the environment) and keeps the session in the
// desktop's secret store. Usage: zelto_demo_sign_in LOGIN PASSWORD; ends with 0 once signed in,
// else 1 with the error.

#include <cstdio>
#include <cstdlib>

#include "core/runtime/runtime.hpp"
#include "core/session/device.hpp"
#include "desktop/app/core_setup.hpp"
#include "desktop/commands/all/command_handlers.hpp"
#include "tests/support/shell_harness.hpp"

int main(int argc, char** argv) {
  using namespace zelto;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s LOGIN PASSWORD\n", argv[0]);
    return 2;
  }
  desktop::testing_support::ShellHarness shell;
  desktop::CoreInputs inputs;
  inputs.env = [](const char* name) { return std::getenv(name); };
  inputs.host_name = core::device_host_name_read();
  inputs.executor = shell.runtime.executor();
  inputs.run_blocking = core::runtime_blocking_runner(shell.runtime);
  inputs.emit = shell.context.emit;
  desktop::BuiltCore built = desktop::desk_setup_core(inputs);
  if (built.notify) shell.states.register_notify(built.notify);
  shell.states.register_core(built.core);
  shell.use(desktop::all_command_handlers(shell.context));
  auto answer = shell.call("auth_sign_in", {{"login", argv[1]}, {"password", argv[2]}});
  if (!answer.ok) {
    std::fprintf(stderr, "could not sign in: %s\n", answer.value.dump().c_str());
    return 1;
  }
  return 0;
}
