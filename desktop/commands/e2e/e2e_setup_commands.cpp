/*
 * Handles the account key's setup in two calls, its recovery, and starting over. Beginning the
 * setup returns the phrase to the page, and finishing it takes back some of those words with their
 * positions. Every handler moves its arguments into a coroutine that holds the core while the
 * operation runs. The answers differ: a string, null, a list of ids, or whatever auth_outcome
 * makes of the result.
 */
#include "desktop/commands/e2e/e2e_setup_commands.hpp"

#include <memory>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/e2e/account_recovery.hpp"
#include "core/e2e/account_setup.hpp"
#include "core/e2e/start_over.hpp"
#include "desktop/commands/account/session_command.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/e2e/e2e_args.hpp"
#include "desktop/commands/e2e/engine_command.hpp"

namespace zelto::desktop {

namespace {

// Takes the core by value: the operation works on references to its client and its encryption
// state, which must live until the await ends.
boost::asio::awaitable<CommandOutcome> begin_setup(HeldCore core) {
  auto beginning = e2e::e2e_begin_setup(*core->client, *core->e2e);
  auto phrase = co_await std::move(beginning);
  if (!phrase) co_return command_failure(phrase.error());
  // Encodes the phrase from its view as a JSON string, without building a separate std::string
  // here.
  co_return RawJson::string(phrase->view());
}

// Success has no value to report, so the page gets null. A failed check of the words comes back as
// an ordinary command failure.
boost::asio::awaitable<CommandOutcome> finish_setup(HeldCore core, std::vector<TypedWord> typed) {
  auto finishing = e2e::e2e_finish_setup(*core->client, *core->e2e, std::move(typed));
  co_return null_or_failure(co_await std::move(finishing));
}

// The words are moved at every step, from the argument struct to the core call, so this layer
// keeps no second copy.
boost::asio::awaitable<CommandOutcome> recover(HeldCore core, base::SecretString words) {
  auto recovering = e2e::e2e_recover(*core->client, *core->e2e, std::move(words));
  auto missed = co_await std::move(recovering);
  if (!missed) co_return command_failure(missed.error());
  // Starts as an explicit array, because a default nlohmann::json is null. A recovery that missed
  // nothing thus answers [] and not null.
  nlohmann::json ids = nlohmann::json::array();
  for (const core::Uuid& id : *missed) ids.push_back(id.to_string());
  co_return RawJson(ids);
}

boost::asio::awaitable<CommandOutcome> start_over(HeldCore core, base::SecretString password) {
  auto starting = e2e::e2e_start_over(*core->client, *core->e2e, std::move(password));
  // Unlike the other three, this result goes through auth_outcome, so its failures may be shaped
  // differently from those of command_failure.
  co_return auth_outcome(co_await std::move(starting));
}

}  // namespace

// Each row's keys and kinds must agree with the fields of its argument struct: the row is checked
// first, then the struct is read.
std::vector<CommandEntry> e2e_setup_command_rows() {
  using namespace arg_rules;
  const std::vector<SharedState> core_state{S::core};
  // All four rows name the core as required state, so a call made before it is registered fails
  // without reaching a handler.
  return {
      command_row<E2eBeginSetupArgs>(Runs::task, core_state, {}),
      command_row<E2eFinishSetupArgs>(Runs::task, core_state,
                                      {req("typed", ArgType::index_word_pairs)}),
      command_row<E2eRecoverArgs>(Runs::task, core_state, {text("words")}),
      command_row<E2eStartOverArgs>(Runs::task, core_state, {text("password")}),
  };
}

HandlerSet e2e_setup_command_handlers(ShellContext& context) {
  HandlerSet h;
  // The argument struct is empty and stays unnamed. The held core is copied into the coroutine
  // here, where the other handlers move it.
  add_command<E2eBeginSetupArgs>(
      h, with_engine(context, [](HeldCore core, E2eBeginSetupArgs) { return begin_setup(core); }));
  add_command<E2eFinishSetupArgs>(h,
                                  with_engine(context, [](HeldCore core, E2eFinishSetupArgs args) {
                                    return finish_setup(std::move(core), std::move(args.typed));
                                  }));
  add_command<E2eRecoverArgs>(h, with_engine(context, [](HeldCore core, E2eRecoverArgs args) {
                                return recover(std::move(core), std::move(args.words));
                              }));
  add_command<E2eStartOverArgs>(h, with_engine(context, [](HeldCore core, E2eStartOverArgs args) {
                                  return start_over(std::move(core), std::move(args.password));
                                }));
  return h;
}

}  // namespace zelto::desktop
