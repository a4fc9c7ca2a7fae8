/*
 * Exposes the approving side of device linking to the page as five task commands. Their handlers
 * go through with_engine, so the coroutines can dereference the core's engine without testing it.
 * Each coroutine holds the core by value, awaits one engine operation and turns the result into
 * JSON, null or a failure. No link state is kept here between commands: offer and approve pass on
 * the page's link id, while step and abort name no link at all.
 */
#include "desktop/commands/e2e/link_approve_commands.hpp"

#include <memory>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/e2e/link/link_abort.hpp"
#include "core/e2e/link/link_approve.hpp"
#include "core/e2e/link/link_approve_step.hpp"
#include "core/e2e/link/link_offer.hpp"
#include "core/e2e/link/link_requests.hpp"
#include "core/json/json_writer.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/e2e/e2e_args.hpp"
#include "desktop/commands/e2e/engine_command.hpp"

namespace zelto::desktop {

namespace {

boost::asio::awaitable<CommandOutcome> list_links(HeldCore core) {
  auto listing = e2e::e2e_links(core->e2e->engine_ptr());
  auto links = co_await std::move(listing);
  if (!links) co_return command_failure(links.error());
  co_return RawJson::from_writer(core::json::to_json(*links));
}

// The optional words are passed on as they came, present or not. Code and words can be moved
// because args belongs to this coroutine's frame and is not read again.
boost::asio::awaitable<CommandOutcome> approve(HeldCore core, E2eLinkApproveArgs args) {
  auto approving = e2e::e2e_link_approve(core->e2e->engine_ptr(), args.link_id,
                                         std::move(args.code), std::move(args.words));
  co_return null_or_failure(co_await std::move(approving));
}

boost::asio::awaitable<CommandOutcome> offer(HeldCore core, E2eLinkOfferArgs args) {
  auto offering = e2e::e2e_link_offer(core->e2e->engine_ptr(), args.link_id, std::move(args.words));
  auto offered = co_await std::move(offering);
  // Must come before the writer starts, since the fields below are read from the offered value,
  // which a failed result does not have.
  if (!offered) co_return command_failure(offered.error());
  core::json::Writer w;
  w.begin_object();
  w.key("link_id");
  w.value(offered->link_id);
  w.key("code");
  w.value(offered->code.view());
  w.key("qr");
  w.value(std::string_view(offered->qr));
  w.end_object();
  co_return RawJson::from_writer(w.take());
}

// Answers the phase reached as a JSON string; a step that fails gives a failure and no phase name.
// It needs the client as well as the engine's holder, unlike its neighbours, which take just the
// engine pointer.
boost::asio::awaitable<CommandOutcome> step(HeldCore core) {
  auto stepping = e2e::e2e_link_approve_step(*core->client, *core->e2e);
  auto phase = co_await std::move(stepping);
  if (!phase) co_return command_failure(phase.error());
  co_return RawJson::string(e2e::link_phase_name(*phase));
}

boost::asio::awaitable<CommandOutcome> abort_link(HeldCore core) {
  auto aborting = e2e::e2e_link_abort(core->e2e->engine_ptr());
  co_return null_or_failure(co_await std::move(aborting));
}

}  // namespace

std::vector<CommandEntry> e2e_link_approve_command_rows() {
  using namespace arg_rules;
  const std::vector<SharedState> core_state{S::core};
  // Approving requires a code, while an offer takes none and answers with one. The words may be
  // left out of both.
  return {
      command_row<E2eLinksArgs>(Runs::task, core_state, {}),
      command_row<E2eLinkOfferArgs>(Runs::task, core_state,
                                    {uuid("linkId"), opt("words", ArgType::text)}),
      command_row<E2eLinkApproveArgs>(Runs::task, core_state,
                                      {uuid("linkId"), text("code"), opt("words", ArgType::text)}),
      command_row<E2eLinkApproveStepArgs>(Runs::task, core_state, {}),
      command_row<E2eLinkAbortArgs>(Runs::task, core_state, {}),
  };
}

HandlerSet e2e_link_approve_command_handlers(ShellContext& context) {
  HandlerSet h;
  // The lambdas only forward to named coroutines. A named coroutine keeps its parameters in its
  // own frame, so nothing depends on the lambda once the task is suspended.
  add_command<E2eLinksArgs>(h, with_engine(context, [](HeldCore core, E2eLinksArgs) {
                              return list_links(std::move(core));
                            }));
  add_command<E2eLinkApproveArgs>(h,
                                  with_engine(context, [](HeldCore core, E2eLinkApproveArgs args) {
                                    return approve(std::move(core), std::move(args));
                                  }));
  add_command<E2eLinkOfferArgs>(h, with_engine(context, [](HeldCore core, E2eLinkOfferArgs args) {
                                  return offer(std::move(core), std::move(args));
                                }));
  add_command<E2eLinkApproveStepArgs>(
      h, with_engine(context,
                     [](HeldCore core, E2eLinkApproveStepArgs) { return step(std::move(core)); }));
  add_command<E2eLinkAbortArgs>(h, with_engine(context, [](HeldCore core, E2eLinkAbortArgs) {
                                  return abort_link(std::move(core));
                                }));
  return h;
}

}  // namespace zelto::desktop
