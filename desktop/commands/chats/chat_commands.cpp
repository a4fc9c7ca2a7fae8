/*
 * Registers and runs the chat list commands: nudge, snapshot and refresh. The rows state where
 * each runs and that it needs the core, and the handlers are added under the same argument types.
 * Snapshot and refresh wait for the core in a coroutine and then answer null, while the nudge
 * replies directly.
 */
#include "desktop/commands/chats/chat_commands.hpp"

#include <memory>
#include <utility>

#include "core/chat/client/core_client.hpp"
#include "core/chat/list/chat_snapshot.hpp"
#include "core/chat/list/list_refresh.hpp"
#include "desktop/commands/chats/chat_args.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {
namespace {

using Client = std::shared_ptr<chat::CoreClient>;

// The client reference travels with the coroutine, so the client outlives the work.
boost::asio::awaitable<CommandOutcome> snapshot(Client client) {
  // The snapshot is awaited before the reply, so null tells the page that it has finished.
  co_await chat::chat_snapshot(*client);
  co_return nlohmann::json(nullptr);
}

boost::asio::awaitable<CommandOutcome> refresh(Client client) {
  auto refreshing = chat::chat_refresh_list(*client);
  auto refreshed = co_await std::move(refreshing);
  // Past this line the refresh has succeeded, and its result is not sent to the page.
  if (!refreshed) co_return command_failure(refreshed.error());
  co_return nlohmann::json(nullptr);
}

void wake_if_offline(chat::CoreClient& client) {
  if (client.event_state().connection == chat::ConnectionStatus::offline) client.nudge();
}

// Wakes the background loop when the connection is down, so it tries again at once.
void chat_nudge(ShellContext& context, Reply reply) {
  auto core = ready_core(context.states);
  // An unready core is reported to the page here, while chat_wake_if_offline ignores the same
  // error because it has no reply.
  if (!core) {
    reply.fail(command_error_json(core.error()));
    return;
  }
  wake_if_offline(*(*core)->client);
  reply.ok(nullptr);
}

}  // namespace

void chat_wake_if_offline(const SharedStates& states) {
  auto core = ready_core(states);
  if (core) wake_if_offline(*(*core)->client);
}

std::vector<CommandEntry> chat_command_rows() {
  using namespace arg_rules;
  // The nudge is marked for main because its handler does its work and replies without suspending;
  // the other two wait for the core and are tasks.
  return {
      command_row<ChatNudgeArgs>(Runs::main, {S::core}, {}),
      command_row<ChatSnapshotArgs>(Runs::task, {S::core}, {}),
      command_row<ChatRefreshArgs>(Runs::task, {S::core}, {}),
  };
}

HandlerSet chat_command_handlers(ShellContext& context) {
  HandlerSet h;
  // This handler gets no client from with_client: chat_nudge fetches the ready core itself through
  // `context`, which must outlive the set.
  add_command<ChatNudgeArgs>(h, [&context](ChatNudgeArgs, CommandCall&, Reply reply) {
    chat_nudge(context, std::move(reply));
  });
  add_command<ChatSnapshotArgs>(
      h, with_client(context, [](Client client, ChatSnapshotArgs) { return snapshot(client); }));
  add_command<ChatRefreshArgs>(
      h, with_client(context, [](Client client, ChatRefreshArgs) { return refresh(client); }));
  return h;
}

}  // namespace zelto::desktop
