#include "desktop/chat_commands.hpp"

#include <utility>

#include "core/chat/core_client.hpp"
#include "desktop/command_task.hpp"
#include "desktop/core_setup.hpp"

namespace zelto::desktop {
namespace {

// Wakes the background loop when the connection is down, so it tries again at once.
void chat_nudge(ShellContext& context, Reply reply) {
  auto core = ready_core(context.states);
  if (!core) {
    reply.fail(command_error_json(core.error()));
    return;
  }
  chat::CoreClient& client = *(*core)->client;
  if (client.event_state().connection == chat::ConnectionStatus::offline) client.nudge();
  reply.ok(nullptr);
}

}  // namespace

HandlerSet chat_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["chat_nudge"] = [&context](CommandCall, Reply reply) {
    chat_nudge(context, std::move(reply));
  };
  return handlers;
}

}  // namespace zelto::desktop
