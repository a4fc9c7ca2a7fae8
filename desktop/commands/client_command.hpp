#pragma once
// What the chat commands share: a body that needs the ready core client, and the answers of an
// operation that gives nothing back or the new record's id.

#include <memory>
#include <string>
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <nlohmann/json.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "desktop/bridge/command_invocation.hpp"
#include "desktop/commands/command_task.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"
#include "desktop/commands/typed_handler.hpp"
#include "desktop/registry/ready_core.hpp"

namespace zelto::desktop {

using ChatClient = std::shared_ptr<chat::CoreClient>;

// A core operation that answers nothing: null, or its failure.
inline CommandOutcome null_or_failure(const core::CoreResult<void>& outcome) {
  if (!outcome) return command_failure(outcome.error());
  return nlohmann::json(nullptr);
}

// The answers of client work that takes the client along, so the client outlives the work:
// null, or the new record's id as a JSON string.
inline boost::asio::awaitable<CommandOutcome> answer_null(
    boost::asio::awaitable<core::CoreResult<void>> work, ChatClient) {
  co_return null_or_failure(co_await std::move(work));
}

inline boost::asio::awaitable<CommandOutcome> answer_id(
    boost::asio::awaitable<core::CoreResult<chat::Uuid>> work, ChatClient) {
  auto outcome = co_await std::move(work);
  if (!outcome) co_return command_failure(outcome.error());
  co_return nlohmann::json(outcome->to_string());
}

// A task command whose work needs the core client: `work(ChatClient, Args)` gives the coroutine
// that answers. A core that failed to build answers its error at once.
template <class Work>
auto with_client(ShellContext& context, Work work) {
  return [&context, work](auto args, CommandCall&, Reply reply) {
    auto core = ready_core(context.states);
    if (!core) {
      reply.fail(command_error_json(core.error()));
      return;
    }
    answer_from_task(context.runtime, std::move(reply), work((*core)->client, std::move(args)));
  };
}

// Adds a command whose core operation answers nothing: `start(CoreClient&, Args)` gives the
// operation's work, which the answer holds the client for.
template <class Args, class Start>
void add_null_command(HandlerSet& handlers, ShellContext& context, Start start) {
  add_command<Args>(handlers, with_client(context, [start](ChatClient client, Args args) {
                      auto work = start(*client, std::move(args));
                      return answer_null(std::move(work), std::move(client));
                    }));
}

}  // namespace zelto::desktop
