/*
 * Runs the new computer's half of device linking as four task commands that take no arguments from
 * the page. The coroutines are themselves the work given to with_engine, which calls them only
 * with a core whose engine is present. Each awaits one operation and answers with a small piece of
 * JSON, or with the operation's failure. They share nothing here but the core, which each holds by
 * value while it runs.
 */
#include "desktop/commands/e2e/link_new_commands.hpp"

#include <memory>
#include <string>
#include <utility>

#include "base/json_string.hpp"
#include "base/random.hpp"
#include "core/base/error_codes.hpp"
#include "core/e2e/link/link_begin.hpp"
#include "core/e2e/link/link_cancel.hpp"
#include "core/e2e/link/link_moved.hpp"
#include "core/e2e/link/link_step.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/e2e/e2e_args.hpp"
#include "desktop/commands/e2e/engine_command.hpp"

namespace zelto::desktop {

namespace {

// The unused argument struct gives the function the two-parameter shape that with_engine calls.
boost::asio::awaitable<CommandOutcome> begin_link(HeldCore core, E2eLinkBeginArgs) {
  // Lives in the coroutine's frame, so it is still there while the awaited operation runs.
  base::SystemRandom random;
  auto beginning = e2e::e2e_link_begin(core->e2e->engine_ptr(), random);
  auto begun = co_await std::move(beginning);
  if (!begun) co_return command_failure(begun.error());
  // The page shows the code; this is its last copy on this side, and the begun record, wiped
  // when it goes, is the only other.
  std::string text = "{\"link_id\":";
  // append_json_string supplies the quotes and the escaping, so the literals around it hold only
  // keys and punctuation.
  base::append_json_string(text, begun->link_id.to_string());
  text += ",\"code\":";
  base::append_json_string(text, begun->code.view());
  text += ",\"expires_at\":";
  base::append_json_string(text, begun->expires_at);
  text += '}';
  co_return RawJson::from_writer(std::move(text));
}

boost::asio::awaitable<CommandOutcome> step_link(HeldCore core, E2eLinkStepArgs) {
  auto stepping = e2e::e2e_link_step(*core->client, *core->e2e);
  auto phase = co_await std::move(stepping);
  if (!phase) co_return command_failure(phase.error());
  co_return RawJson::string(e2e::link_phase_name(*phase));
}

boost::asio::awaitable<CommandOutcome> link_moved(HeldCore core, E2eLinkMovedArgs) {
  auto reading = e2e::e2e_link_moved(core->e2e->engine_ptr());
  auto progress = co_await std::move(reading);
  if (!progress) co_return command_failure(progress.error());
  // Both counts are numbers and need no escaping: 3 of 10 gives {"done":3,"total":10}.
  co_return RawJson::from_writer("{\"done\":" + std::to_string(progress->done) +
                                 ",\"total\":" + std::to_string(progress->total) + "}");
}

boost::asio::awaitable<CommandOutcome> cancel_link(HeldCore core, E2eLinkCancelArgs) {
  auto cancelling = e2e::e2e_link_cancel(*core->client, *core->e2e);
  auto had_key = co_await std::move(cancelling);
  if (!had_key) co_return command_failure(had_key.error());
  // Two layers are read here: the test above asks whether the cancel worked, this one reads the
  // flag it returned. An answer of false is therefore a cancel that succeeded, not a failure.
  co_return RawJson::from_writer(*had_key ? "true" : "false");
}

}  // namespace

std::vector<CommandEntry> e2e_link_new_command_rows() {
  using namespace arg_rules;
  const std::vector<SharedState> core_state{S::core};
  return {
      command_row<E2eLinkBeginArgs>(Runs::task, core_state, {}),
      command_row<E2eLinkStepArgs>(Runs::task, core_state, {}),
      command_row<E2eLinkMovedArgs>(Runs::task, core_state, {}),
      command_row<E2eLinkCancelArgs>(Runs::task, core_state, {}),
  };
}

HandlerSet e2e_link_new_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<E2eLinkBeginArgs>(h, with_engine(context, begin_link));
  add_command<E2eLinkStepArgs>(h, with_engine(context, step_link));
  add_command<E2eLinkMovedArgs>(h, with_engine(context, link_moved));
  add_command<E2eLinkCancelArgs>(h, with_engine(context, cancel_link));
  return h;
}

}  // namespace zelto::desktop
