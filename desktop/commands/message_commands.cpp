/*
 * Handles the commands that change messages, drafts and chat settings. Each handler reads its
 * arguments while the call is at hand and passes them by value to a coroutine, which runs one chat
 * operation and turns its result into the page's answer. Record arguments are decoded before the
 * coroutine is created, so a malformed one is refused with no operation started. Success answers
 * null, except for forwarding, which answers the target's id.
 */
#include "desktop/commands/message_commands.hpp"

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
#include "core/json/json_reader.hpp"
#include "desktop/commands/client_command.hpp"

namespace zelto::desktop {
namespace {

using Client = ChatClient;
using chat::Uuid;

// The client reference travels with the coroutine, so the client outlives the work.
boost::asio::awaitable<CommandOutcome> edit(Client client, Uuid message_id, std::string body) {
  // An awaitable does not start until it is awaited, so this body can run after the handler has
  // returned. The parameters are taken by value for that reason: references to the call's data
  // could dangle by then.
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
  // An empty list is not refused here; the items go to the operation as decoded.
  auto forwarding = chat::chat_forward(*client, to, std::move(items), silent);
  auto outcome = co_await std::move(forwarding);
  // Success has a value here, so null_or_failure does not fit and the failure is turned into an
  // outcome by hand.
  if (!outcome) co_return command_failure(outcome.error());
  co_return nlohmann::json(to.to_string());
}

boost::asio::awaitable<CommandOutcome> react(Client client, Uuid message_id, std::string emoji,
                                             bool on) {
  auto reacting = chat::chat_react(*client, message_id, std::move(emoji), on);
  co_return null_or_failure(co_await std::move(reacting));
}

// One command serves both values of `on`, which goes to the operation as the page sent it, with no
// look at the current state.
boost::asio::awaitable<CommandOutcome> pin(Client client, Uuid message_id, bool on) {
  auto pinning = chat::chat_pin(*client, message_id, on);
  co_return null_or_failure(co_await std::move(pinning));
}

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

// A record argument read by its own read_json.
template <class T>
core::Result<T, std::string> read_record(const CommandCall& call, std::string_view key) {
  // The two using declarations bring both sets of read_json overloads into the lambda, so this one
  // body serves the list of forward items and the draft alike.
  return read_record_arg<T>(call, key, [](core::json::Reader& reader, T& value) {
    using core::json::read_json;
    using chat::read_json;
    return read_json(reader, value);
  });
}

// The dispatcher has read every plain argument against the command table, so they are there.
Uuid message_of(const CommandCall& call) { return call.args.uuid("messageId").value_or(Uuid{}); }
// A missing id turns into a default Uuid rather than an error, so the key here has to match the
// command table exactly.
Uuid conversation_of(const CommandCall& call) {
  return call.args.uuid("conversationId").value_or(Uuid{});
}
bool flag_of(const CommandCall& call, std::string_view key) {
  return call.args.boolean(key).value_or(false);
}

}  // namespace

HandlerSet message_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["chat_edit"] = with_client_call(context, [](Client client, const CommandCall& call) {
    // The other arguments are read from `call`, not from `client`, so it does not matter whether
    // the client is moved first.
    return ClientWork(
        edit(std::move(client), message_of(call), call.args.text("body").value_or("")));
  });
  handlers["chat_delete"] = with_client_call(context, [](Client client, const CommandCall& call) {
    return ClientWork(remove(std::move(client), message_of(call)));
  });
  handlers["chat_forward"] = with_client_call(context, [](Client client, const CommandCall& call) {
    auto items = read_record<std::vector<chat::ForwardItem>>(call, "items");
    // The refusal is returned before `client` is moved, and no coroutine exists yet.
    if (!items) return ClientWork(core::fail(std::move(items).error()));
    // The target comes under `to`, not `conversationId`, so conversation_of() does not serve here.
    return ClientWork(forward(std::move(client), call.args.uuid("to").value_or(Uuid{}),
                              std::move(items).value(), flag_of(call, "silent")));
  });
  handlers["chat_react"] = with_client_call(context, [](Client client, const CommandCall& call) {
    return ClientWork(react(std::move(client), message_of(call),
                            call.args.text("emoji").value_or(""), flag_of(call, "on")));
  });
  handlers["chat_pin"] = with_client_call(context, [](Client client, const CommandCall& call) {
    return ClientWork(pin(std::move(client), message_of(call), flag_of(call, "on")));
  });
  handlers["chat_save_draft"] =
      with_client_call(context, [](Client client, const CommandCall& call) {
        auto draft = read_record<chat::DraftRequest>(call, "draft");
        if (!draft) return ClientWork(core::fail(std::move(draft).error()));
        return ClientWork(
            save_draft(std::move(client), conversation_of(call), std::move(draft).value()));
      });
  handlers["chat_change_settings"] =
      with_client_call(context, [](Client client, const CommandCall& call) {
        // The settings change has a reader function of its own, passed directly, so read_record
        // with its read_json lookup is not used.
        auto change = read_record_arg<chat::ChatSettingsChange>(call, "change",
                                                                chat::chat_settings_change_read);
        if (!change) return ClientWork(core::fail(std::move(change).error()));
        return ClientWork(
            change_settings(std::move(client), conversation_of(call), std::move(change).value()));
      });
  return handlers;
}

}  // namespace zelto::desktop
