/*
 * Turns a new poll and a vote into sends that run as tasks and answer null or a failure. The poll
 * needs a core with an engine and holds that whole core while it runs; the vote is given only the
 * client. Vote choices are narrowed to bytes before the core is looked up, so a malformed vote is
 * answered as such whatever state the core is in.
 */
#include "desktop/commands/e2e/poll_commands.hpp"

#include <cstdint>
#include <optional>
#include <utility>

#include "core/e2e/poll_send.hpp"
#include "core/e2e/poll_vote.hpp"
#include "desktop/commands/argument_check.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/e2e/e2e_args.hpp"

namespace zelto::desktop {

namespace {

// The core's engine and client held by the answer for as long as the send runs.
boost::asio::awaitable<CommandOutcome> answer_poll(std::shared_ptr<const ReadyCore> core,
                                                   ChatSendPollArgs args) {
  auto sending =
      e2e::e2e_chat_send_poll(*core->client, core->e2e->engine_ptr(), args.conversation_id,
                              std::move(args.question), std::move(args.options), args.multi);
  co_return null_or_failure(co_await std::move(sending));
}

// Takes the client by value, so the handle stays with the coroutine until the vote has been sent.
boost::asio::awaitable<CommandOutcome> answer_vote(ChatClient client, core::Uuid message_id,
                                                   std::vector<std::uint8_t> choices) {
  auto voting = e2e::e2e_chat_vote(*client, message_id, std::move(choices));
  co_return null_or_failure(co_await std::move(voting));
}

// A vote names options by a whole number 0 to 255; any other number is a call the page got
// wrong, answered as its arguments are.
std::optional<std::vector<std::uint8_t>> option_indexes(const std::vector<std::int64_t>& given) {
  std::vector<std::uint8_t> indexes;
  for (std::int64_t choice : given) {
    // The range test has to precede the cast, which would wrap: 256 would become 0 and count as
    // another option. One bad number rejects the whole list, so 1 and 256 together give no value
    // rather than just 1. An empty list passes, and order and duplicates are kept.
    if (choice < 0 || choice > 255) return std::nullopt;
    indexes.push_back(static_cast<std::uint8_t>(choice));
  }
  return indexes;
}

}  // namespace

std::vector<CommandEntry> poll_command_rows() {
  using namespace arg_rules;
  const std::vector<SharedState> core_state{S::core};
  return {
      command_row<ChatVoteArgs>(Runs::task, core_state,
                                {uuid("messageId"), req("choices", ArgType::integer_list)}),
      command_row<ChatSendPollArgs>(
          Runs::task, core_state,
          {conv(), text("question"), req("options", ArgType::text_list), flag("multi")}),
  };
}

HandlerSet poll_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<ChatSendPollArgs>(h, [&context](ChatSendPollArgs args, CommandCall&, Reply reply) {
    auto core = ready_core(context.states);
    if (!core) {
      reply.fail(command_error_json(core.error()));
      return;
    }
    // answer_poll dereferences e2e unchecked, so a core without an engine has to be turned away
    // here.
    if (!(*core)->e2e) {
      reply.fail(command_error_json(CommandError::from_code("e2e.unavailable")));
      return;
    }
    answer_from_task(context.runtime, std::move(reply),
                     answer_poll(std::move(core).value(), std::move(args)));
  });
  add_command<ChatVoteArgs>(h, [&context](ChatVoteArgs args, CommandCall& call, Reply reply) {
    std::optional<std::vector<std::uint8_t>> choices = option_indexes(args.choices);
    if (!choices) {
      // Plain text that starts with the argument and command names, unlike the error JSON used for
      // a core that failed.
      reply.fail(decoding_prefix("choices", call.spec->name) +
                 "expected whole numbers from 0 to 255");
      return;
    }
    auto core = ready_core(context.states);
    if (!core) {
      reply.fail(command_error_json(core.error()));
      return;
    }
    // Only the client is copied out; the core pointer held here is released when the handler
    // returns, while the task goes on.
    answer_from_task(context.runtime, std::move(reply),
                     answer_vote((*core)->client, args.message_id, std::move(*choices)));
  });
  return h;
}

}  // namespace zelto::desktop
