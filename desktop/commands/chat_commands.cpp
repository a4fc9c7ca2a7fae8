/*
 * Serves three chat list commands: nudging the connection, taking a snapshot and refreshing the
 * list. The nudge works directly on the ready core and replies before it returns, while the other
 * two are coroutines that hold the client until the core has finished. The offline check is shared
 * with chat_wake_if_offline, which does the same without a reply.
 */
#include "desktop/commands/chat_commands.hpp"

#include <memory>
#include <utility>

#include "core/chat/client/core_client.hpp"
#include "core/chat/list/chat_snapshot.hpp"
#include "core/chat/list/list_refresh.hpp"
#include "desktop/commands/client_command.hpp"

namespace zelto::desktop {
namespace {

using Client = std::shared_ptr<chat::CoreClient>;

// The client reference travels with the coroutine, so the client outlives the work.
boost::asio::awaitable<CommandOutcome> snapshot(Client client) {
  co_await chat::chat_snapshot(*client);
  co_return nlohmann::json(nullptr);
}

boost::asio::awaitable<CommandOutcome> refresh(Client client) {
  auto refreshing = chat::chat_refresh_list(*client);
  auto refreshed = co_await std::move(refreshing);
  // The refresh can fail and says so; the snapshot above has no result that is tested.
  if (!refreshed) co_return command_failure(refreshed.error());
  co_return nlohmann::json(nullptr);
}

void wake_if_offline(chat::CoreClient& client) {
  // Any status other than offline leaves the client alone.
  if (client.event_state().connection == chat::ConnectionStatus::offline) client.nudge();
}

// Wakes the background loop when the connection is down, so it tries again at once.
void chat_nudge(ShellContext& context, Reply reply) {
  auto core = ready_core(context.states);
  if (!core) {
    reply.fail(command_error_json(core.error()));
    return;
  }
  // `*core` gives the ready core and its `client` is a pointer in turn, hence the two
  // dereferences, valid only after the check above.
  wake_if_offline(*(*core)->client);
  reply.ok(nullptr);
}

}  // namespace

void chat_wake_if_offline(const SharedStates& states) {
  // There is no reply to carry an error, so a core that is not ready is passed over in silence.
  auto core = ready_core(states);
  if (core) wake_if_offline(*(*core)->client);
}

HandlerSet chat_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["chat_nudge"] = [&context](CommandCall, Reply reply) {
    chat_nudge(context, std::move(reply));
  };
  handlers["chat_snapshot"] = with_client_args(
      context, [](ChatClient client, const Arguments&) { return snapshot(client); });
  handlers["chat_refresh"] = with_client_args(
      context, [](ChatClient client, const Arguments&) { return refresh(client); });
  return handlers;
}

}  // namespace zelto::desktop
