/*
 * Answers the reading commands by running core client operations as coroutines and turning their
 * results into JSON for the page. A call reaches a lambda through `with_client`, which has already
 * answered the error if the core failed to build. The lambda unpacks the argument struct into a
 * coroutine, whose outcome is a failure, null or a page of JSON.
 */
#include "desktop/commands/chats/read_commands.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/chat/actions/read_marks.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/realtime/typing_signals.hpp"
#include "core/chat/timeline/receipts_page.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/typing_action.hpp"
#include "desktop/commands/chats/read_args.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {
namespace {

using Client = std::shared_ptr<chat::CoreClient>;

// The client reference travels with the coroutine, so the client outlives the work.
boost::asio::awaitable<CommandOutcome> mark_read(Client client, core::Uuid conversation_id,
                                                 std::int64_t seq) {
  auto marking = chat::chat_mark_read(*client, conversation_id, seq);
  // A Boost.Asio awaitable is move-only and can be awaited once, so it is handed over by move.
  auto marked = co_await std::move(marking);
  if (!marked) co_return command_failure(marked.error());
  co_return nlohmann::json(nullptr);
}

// Answers null once the signal work finishes. No result is inspected here, unlike in the other two
// coroutines, so this body has no failure branch.
boost::asio::awaitable<CommandOutcome> typing(Client client, core::Uuid conversation_id,
                                              core::TypingAction action) {
  auto notifying = chat::chat_typing_notify(*client, conversation_id, action);
  co_await std::move(notifying);
  co_return nlohmann::json(nullptr);
}

boost::asio::awaitable<CommandOutcome> receipts(Client client, core::Uuid message_id,
                                                chat::ReceiptsQuery query) {
  auto fetching = chat::chat_receipts_page(*client, message_id, std::move(query));
  auto page = co_await std::move(fetching);
  if (!page) co_return command_failure(page.error());
  // The page is already written out as JSON by the core's writer, so it goes out as raw text and
  // not as an nlohmann value.
  co_return RawJson::from_writer(core::json::to_json(*page));
}

}  // namespace

// Keys stand in the same order as in the `fields()` of the matching struct, and a key that is
// optional here is optional or defaulted there.
std::vector<CommandEntry> read_command_rows() {
  using namespace arg_rules;
  return {
      command_row<ChatMarkReadArgs>(Runs::task, {S::core}, {conv(), req("seq", ArgType::integer)}),
      command_row<ChatTypingArgs>(Runs::task, {S::core}, {conv(), opt("action", ArgType::text)}),
      command_row<ChatReceiptsArgs>(
          Runs::task, {S::core},
          {uuid("messageId"), opt_pick("tab", {"read", "not_read"}), opt("cursor", ArgType::text),
           opt("countsOnly", ArgType::boolean)}),
  };
}

HandlerSet read_command_handlers(ShellContext& context) {
  HandlerSet h;
  // The coroutines take plain values, not references into `args`: a Boost.Asio awaitable does not
  // start until it is awaited, and by then the lambda's own `args` is gone.
  add_command<ChatMarkReadArgs>(h, with_client(context, [](Client client, ChatMarkReadArgs args) {
                                  return mark_read(std::move(client), args.conversation_id,
                                                   args.seq);
                                }));
  add_command<ChatTypingArgs>(h, with_client(context, [](Client client, ChatTypingArgs args) {
                                return typing(std::move(client), args.conversation_id, args.action);
                              }));
  add_command<ChatReceiptsArgs>(
      h, with_client(context, [](Client client, ChatReceiptsArgs args) {
        // Filled by position, so the order must follow the members of `ReceiptsQuery`. A call with
        // just a message id and `countsOnly` true gives an empty tab, an empty cursor and true.
        chat::ReceiptsQuery query{args.tab, std::move(args.cursor), args.counts_only};
        return receipts(std::move(client), args.message_id, std::move(query));
      }));
  return h;
}

}  // namespace zelto::desktop
