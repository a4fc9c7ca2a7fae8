/*
 * Connects four task commands to the end-to-end engine and the account session. The rows declare
 * the arguments and the need for the core; the handlers look the core up at call time, fail the
 * reply if it did not start, and otherwise give the runtime a coroutine that sends the answer.
 * Accepting a key and reading a chat's people use the engine, so their handlers test for it first.
 * The two device commands use only the session and go through with_core.
 */
#include "desktop/commands/e2e/key_device_commands.hpp"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/e2e/chat_people.hpp"
#include "core/e2e/key_change_accept.hpp"
#include "core/e2e/my_devices.hpp"
#include "core/json/json_writer.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/e2e/e2e_args.hpp"

namespace zelto::desktop {

namespace {

using Ready = std::shared_ptr<const ReadyCore>;

// The answers hold the core, so the client, the session and the engine outlive the work.

boost::asio::awaitable<CommandOutcome> answer_accept(Ready core, core::Uuid conversation_id) {
  auto accepting = e2e::e2e_accept_key_change(*core->client, *core->e2e, conversation_id);
  co_return null_or_failure(co_await std::move(accepting));
}

boost::asio::awaitable<CommandOutcome> answer_people(Ready core, core::Uuid conversation_id) {
  auto reading = e2e::e2e_chat_people(core->e2e->engine(), conversation_id);
  const std::optional<std::vector<core::Uuid>> people = co_await std::move(reading);
  // No value is a normal outcome, so it becomes a JSON null and not a failure. An empty list is
  // still a value and goes out as a list, so the page can tell the two apart.
  if (!people) co_return nlohmann::json(nullptr);
  co_return RawJson::from_writer(core::json::to_json(*people));
}

boost::asio::awaitable<CommandOutcome> answer_devices(Ready core) {
  auto listing = e2e::e2e_my_devices(*core->session);
  auto devices = co_await std::move(listing);
  if (!devices) co_return command_failure(devices.error());
  co_return RawJson::from_writer(core::json::to_json(devices->items));
}

boost::asio::awaitable<CommandOutcome> answer_removal(Ready core, core::Uuid device_id) {
  auto removing = e2e::e2e_remove_device(*core->session, device_id);
  co_return null_or_failure(co_await std::move(removing));
}

// A task command on the ready core: `work(Ready, Args)` gives the coroutine that answers. A core
// that failed to build answers its error at once.
template <class Work>
auto with_core(ShellContext& context, Work work) {
  // The handler is called after this function has returned, so it keeps its own copy of work. The
  // context is held by reference and must outlive the handler set.
  return [&context, work](auto args, CommandCall&, Reply reply) {
    auto core = ready_core(context.states);
    if (!core) {
      reply.fail(command_error_json(core.error()));
      return;
    }
    answer_from_task(context.runtime, std::move(reply), work(std::move(core).value(), args));
  };
}

}  // namespace

std::vector<CommandEntry> e2e_key_device_command_rows() {
  using namespace arg_rules;
  const std::vector<SharedState> core_state{S::core};
  return {
      command_row<E2eAcceptKeyChangeArgs>(Runs::task, core_state, {conv()}),
      command_row<E2eChatPeopleArgs>(Runs::task, core_state, {conv()}),
      command_row<E2eMyDevicesArgs>(Runs::task, core_state, {}),
      command_row<E2eRemoveDeviceArgs>(Runs::task, core_state, {uuid("deviceId")}),
  };
}

HandlerSet e2e_key_device_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<E2eAcceptKeyChangeArgs>(
      h, [&context](E2eAcceptKeyChangeArgs args, CommandCall&, Reply reply) {
        auto core = ready_core(context.states);
        if (!core) {
          reply.fail(command_error_json(core.error()));
          return;
        }
        // Tested before the coroutine is built, because answer_accept dereferences e2e without a
        // check of its own.
        if (!(*core)->e2e) {
          reply.fail(command_error_json(CommandError::from_code("e2e.unavailable")));
          return;
        }
        answer_from_task(context.runtime, std::move(reply),
                         answer_accept(std::move(core).value(), args.conversation_id));
      });
  add_command<E2eChatPeopleArgs>(h, [&context](E2eChatPeopleArgs args, CommandCall&, Reply reply) {
    auto core = ready_core(context.states);
    if (!core) {
      reply.fail(command_error_json(core.error()));
      return;
    }
    // A core without an engine has opened none.
    if (!(*core)->e2e) {
      // The same null that answer_people gives when the engine has no list, so the page has one
      // case to handle for both.
      reply.ok(nlohmann::json(nullptr));
      return;
    }
    answer_from_task(context.runtime, std::move(reply),
                     answer_people(std::move(core).value(), args.conversation_id));
  });
  // No engine test here: the device work reaches only the session, so a core without an engine
  // still runs it.
  add_command<E2eMyDevicesArgs>(h, with_core(context, [](Ready core, const E2eMyDevicesArgs&) {
                                  return answer_devices(std::move(core));
                                }));
  add_command<E2eRemoveDeviceArgs>(
      h, with_core(context, [](Ready core, const E2eRemoveDeviceArgs& args) {
        return answer_removal(std::move(core), args.device_id);
      }));
  return h;
}

}  // namespace zelto::desktop
