/*
 * Connects the page's message and chat-state commands to the chat core. One function returns the
 * rows that state how a command runs, which shared state it needs and which arguments it takes;
 * the other fills a handler set keyed by the same argument types, so a change to a command's
 * arguments touches both. A call reaches a lambda with a client handle and the typed arguments.
 * The lambda moves them into one of the coroutines, which awaits the core and turns the result
 * into the page's answer.
 */
#include "desktop/commands/messages/message_commands.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/chat/actions/draft_save.hpp"
#include "core/chat/actions/message_edit.hpp"
#include "core/chat/actions/message_forward.hpp"
#include "core/chat/actions/message_pin.hpp"
#include "core/chat/actions/message_react.hpp"
#include "core/chat/client/command_values.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/list/settings_command.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/messages/message_args.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {
namespace {

using Client = ChatClient;
using chat::Uuid;

// The client reference travels with the coroutine, so the client outlives the work.
boost::asio::awaitable<CommandOutcome> edit(Client client, Uuid message_id, std::string body) {
  // The operation is built first and awaited on the next line. An asio awaitable can be moved but
  // not copied, hence the std::move into co_await, and it can't be awaited a second time. The
  // parameters are held by value in the coroutine frame, so they stay valid while the core works.
  auto editing = chat::chat_edit(*client, message_id, std::move(body));
  co_return null_or_failure(co_await std::move(editing));
}

boost::asio::awaitable<CommandOutcome> remove(Client client, Uuid message_id) {
  auto deleting = chat::chat_delete(*client, message_id);
  co_return null_or_failure(co_await std::move(deleting));
}

// The page opens the target next, so the answer is its id.
boost::asio::awaitable<CommandOutcome> forward(Client client, Uuid to,
                                               std::vector<chat::ForwardItem> items, bool silent) {
  auto forwarding = chat::chat_forward(*client, to, std::move(items), silent);
  auto outcome = co_await std::move(forwarding);
  // The error leaves before the id is built, so an id in the answer means that the core accepted
  // the forward.
  if (!outcome) co_return command_failure(outcome.error());
  // This is the `to` that the page itself sent, written as a JSON string. What the core returned
  // on success is not part of the answer.
  co_return nlohmann::json(to.to_string());
}

// `on` names the wanted state and is not a toggle: sending true twice asks for the same reaction
// state twice, and false asks for the opposite.
boost::asio::awaitable<CommandOutcome> react(Client client, Uuid message_id, std::string emoji,
                                             bool on) {
  auto reacting = chat::chat_react(*client, message_id, std::move(emoji), on);
  co_return null_or_failure(co_await std::move(reacting));
}

// One command covers both directions through `on`, as with reactions, so pinning and unpinning
// share a row and a handler.
boost::asio::awaitable<CommandOutcome> pin(Client client, Uuid message_id, bool on) {
  auto pinning = chat::chat_pin(*client, message_id, on);
  co_return null_or_failure(co_await std::move(pinning));
}

// The draft is taken by value and moved on to the core, so the coroutine needs nothing from the
// call that started it.
boost::asio::awaitable<CommandOutcome> save_draft(Client client, Uuid conversation_id,
                                                  chat::DraftRequest draft) {
  auto saving = chat::chat_save_draft(*client, conversation_id, std::move(draft));
  co_return null_or_failure(co_await std::move(saving));
}

boost::asio::awaitable<CommandOutcome> change_settings(Client client, Uuid conversation_id,
                                                       chat::ChatSettingsChange change) {
  auto changing = chat::chat_change_settings(*client, conversation_id, std::move(change));
  co_return null_or_failure(co_await std::move(changing));
}

}  // namespace

// Each row here has a handler in message_command_handlers registered under the same argument type.
// Adding a command means adding to both functions.
std::vector<CommandEntry> message_command_rows() {
  using namespace arg_rules;
  return {
      command_row<ChatEditArgs>(Runs::task, {S::core}, {uuid("messageId"), text("body")}),
      command_row<ChatDeleteArgs>(Runs::task, {S::core}, {uuid("messageId")}),
      command_row<ChatForwardArgs>(Runs::task, {S::core},
                                   {uuid("to"), rec_list("items", "ForwardItem"), flag("silent")}),
      command_row<ChatReactArgs>(Runs::task, {S::core},
                                 {uuid("messageId"), text("emoji"), flag("on")}),
      command_row<ChatPinArgs>(Runs::task, {S::core}, {uuid("messageId"), flag("on")}),
      command_row<ChatSaveDraftArgs>(Runs::task, {S::core}, {conv(), rec("draft", "DraftRequest")}),
      command_row<ChatChangeSettingsArgs>(Runs::task, {S::core},
                                          {conv(), rec("change", "ChatSettingsChange")}),
  };
}

HandlerSet message_command_handlers(ShellContext& context) {
  HandlerSet h;
  // `args` belongs to the lambda and is gone once the lambda returns, while the coroutine it
  // started is still to run. That is why edit takes its parameters by value and the text is moved
  // into them; a reference parameter would dangle at the first use.
  add_command<ChatEditArgs>(h, with_client(context, [](Client client, ChatEditArgs args) {
                              return edit(std::move(client), args.message_id, std::move(args.body));
                            }));
  add_command<ChatDeleteArgs>(h, with_client(context, [](Client client, ChatDeleteArgs args) {
                                return remove(std::move(client), args.message_id);
                              }));
  // The item list is moved, not copied, from the arguments to the coroutine and from there to the
  // core. Its order is left as the page sent it.
  add_command<ChatForwardArgs>(h, with_client(context, [](Client client, ChatForwardArgs args) {
                                 return forward(std::move(client), args.to, std::move(args.items),
                                                args.silent);
                               }));
  add_command<ChatReactArgs>(h, with_client(context, [](Client client, ChatReactArgs args) {
                               return react(std::move(client), args.message_id,
                                            std::move(args.emoji), args.on);
                             }));
  add_command<ChatPinArgs>(h, with_client(context, [](Client client, ChatPinArgs args) {
                             return pin(std::move(client), args.message_id, args.on);
                           }));
  add_command<ChatSaveDraftArgs>(h, with_client(context, [](Client client, ChatSaveDraftArgs args) {
                                   return save_draft(std::move(client), args.conversation_id,
                                                     std::move(args.draft));
                                 }));
  add_command<ChatChangeSettingsArgs>(
      h, with_client(context, [](Client client, ChatChangeSettingsArgs args) {
        return change_settings(std::move(client), args.conversation_id, std::move(args.change));
      }));
  return h;
}

}  // namespace zelto::desktop
