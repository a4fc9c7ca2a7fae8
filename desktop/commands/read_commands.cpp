#include "desktop/commands/read_commands.hpp"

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
#include "desktop/commands/client_command.hpp"

namespace zelto::desktop {
namespace {

using Client = std::shared_ptr<chat::CoreClient>;

// The client reference travels with the coroutine, so the client outlives the work.
boost::asio::awaitable<CommandOutcome> mark_read(Client client, core::Uuid conversation_id,
                                                 std::int64_t seq) {
  auto marking = chat::chat_mark_read(*client, conversation_id, seq);
  auto marked = co_await std::move(marking);
  if (!marked) co_return command_failure(marked.error());
  co_return nlohmann::json(nullptr);
}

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
  co_return RawJson::from_writer(core::json::to_json(*page));
}

// The dispatcher has read every argument against the command table, so the values are there.
core::TypingAction typing_action_of(const Arguments& args) {
  const std::optional<std::string> word = args.text("action");
  if (!word) return core::TypingAction::typing;
  return core::typing_action_from_name(*word);
}

chat::ReceiptsQuery receipts_query_of(const Arguments& args) {
  chat::ReceiptsQuery query;
  if (auto tab = args.text("tab")) {
    query.tab = *tab == "read" ? chat::ReceiptsTab::read : chat::ReceiptsTab::not_read;
  }
  query.cursor = args.text("cursor");
  query.counts_only = args.boolean("countsOnly").value_or(false);
  return query;
}

}  // namespace

HandlerSet read_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["chat_mark_read"] = with_client_args(context, [](Client client, const Arguments& args) {
    return mark_read(std::move(client), *args.uuid("conversationId"), *args.integer("seq"));
  });
  handlers["chat_typing"] = with_client_args(context, [](Client client, const Arguments& args) {
    return typing(std::move(client), *args.uuid("conversationId"), typing_action_of(args));
  });
  handlers["chat_receipts"] = with_client_args(context, [](Client client, const Arguments& args) {
    return receipts(std::move(client), *args.uuid("messageId"), receipts_query_of(args));
  });
  return handlers;
}

}  // namespace zelto::desktop
