/*
 * Maps the page's message and conversation commands to calls into the chat core.
 * message_command_handlers builds the table; with_client_call wraps each entry, fetching the core,
 * letting the entry decode its arguments into a Work value and handing the coroutine on to
 * answer_from_task. Failures before the coroutine exists are answered at once, later ones become
 * its outcome. Success is answered with null, or for a forward with the target's id.
 */
#include "desktop/message_commands.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/chat/command_args.hpp"
#include "core/chat/core_client.hpp"
#include "core/chat/draft_save.hpp"
#include "core/chat/message_edit.hpp"
#include "core/chat/message_forward.hpp"
#include "core/chat/message_pin.hpp"
#include "core/chat/message_react.hpp"
#include "core/chat/settings_command.hpp"
#include "core/json_reader.hpp"
#include "desktop/command_task.hpp"
#include "desktop/core_setup.hpp"

namespace zelto::desktop {
namespace {

using Client = std::shared_ptr<chat::CoreClient>;
using chat::Uuid;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Turns a result without a value into an answer: JSON null for success, since there is nothing to
// report, else the failure.
CommandOutcome null_or_failure(const core::CoreResult<void>& outcome) {
  if (!outcome) return command_failure(outcome.error());
  return nlohmann::json(nullptr);
}

// The client reference travels with the coroutine, so the client outlives the work.
boost::asio::awaitable<CommandOutcome> edit(Client client, Uuid message_id, std::string body) {
  auto editing = chat::chat_edit(*client, message_id, std::move(body));
  co_return null_or_failure(co_await std::move(editing));
}

// Parameters are taken by value, here as in the other coroutines, because the command call they
// were read from may be gone when the work runs.
boost::asio::awaitable<CommandOutcome> remove(Client client, Uuid message_id) {
  auto deleting = chat::chat_delete(*client, message_id);
  co_return null_or_failure(co_await std::move(deleting));
}

// The page opens the target next, so the answer is its id.
boost::asio::awaitable<CommandOutcome> forward(Client client, Uuid to,
                                               std::vector<chat::ForwardItem> items, bool silent) {
  auto forwarding = chat::chat_forward(*client, to, std::move(items), silent);
  auto outcome = co_await std::move(forwarding);
  if (!outcome) co_return command_failure(outcome.error());
  co_return nlohmann::json(to.to_string());
}

boost::asio::awaitable<CommandOutcome> react(Client client, Uuid message_id, std::string emoji,
                                             bool on) {
  auto reacting = chat::chat_react(*client, message_id, std::move(emoji), on);
  co_return null_or_failure(co_await std::move(reacting));
}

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

#pragma GCC diagnostic pop

// The table only checks that a record argument is an object or array (a list of them for
// `items`); its fields are read here by the record's own reader, and a bad one is refused like
// any argument that does not decode.
template <class T, class Read>
core::Result<T, std::string> read_record(const CommandCall& call, std::string_view key, Read read) {
  // A missing argument is read as the text null, so the record's reader decides whether that is
  // acceptable.
  const nlohmann::json* raw = call.args.find(key);
  // The argument is printed and parsed again because the record readers work on a core document,
  // not on nlohmann values. Replacing bad UTF-8 with U+FFFD keeps dump from throwing.
  const std::string text =
      raw != nullptr ? raw->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : "null";
  // Made from the argument's key and the command's name, this opens each of the three errors
  // below.
  const std::string prefix = decoding_prefix(key, call.spec->name);
  auto document = core::json::Document::parse(text);
  if (!document) return core::fail(prefix + document.error().message);
  core::json::Reader reader(*document);
  T value{};
  if (auto status = read(reader, value); !status) {
    return core::fail(prefix + status.error().message);
  }
  // A successful read is not enough: the reader must also report that it is done, otherwise the
  // value is dropped.
  if (auto status = reader.done(); !status) return core::fail(prefix + status.error().message);
  return value;
}

// For records that read_json handles; the overloads of both namespaces are brought in, so one call
// serves lists as well as single records.
template <class T>
core::Result<T, std::string> read_record(const CommandCall& call, std::string_view key) {
  return read_record<T>(call, key, [](core::json::Reader& reader, T& value) {
    using core::json::read_json;
    using chat::read_json;
    return read_json(reader, value);
  });
}

// A task command whose body needs the core client and the decoded call; a core that failed to
// build answers its error at once, a record that does not read is refused before any work.
template <class Start>
CommandBody with_client_call(ShellContext& context, Start start) {
  // The handler keeps a reference to the context, which therefore has to outlive the handler
  // table, and its own copy of start.
  return [&context, start](CommandCall call, Reply reply) {
    auto core = ready_core(context.states);
    if (!core) {
      reply.fail(command_error_json(core.error()));
      return;
    }
    // This creates the coroutine without running it, as an asio awaitable starts when it is
    // awaited or spawned. A refused record therefore ends the command before any chat call.
    auto work = start((*core)->client, call);
    if (!work) {
      reply.fail(work.error());
      return;
    }
    // The reply moves along, so from here on the task is the one to answer.
    answer_from_task(context.runtime, std::move(reply), std::move(work).value());
  };
}

using Work = core::Result<boost::asio::awaitable<CommandOutcome>, std::string>;

// The dispatcher has read every plain argument against the command table, so they are there.
Uuid message_of(const CommandCall& call) { return call.args.uuid("messageId").value_or(Uuid{}); }
Uuid conversation_of(const CommandCall& call) {
  return call.args.uuid("conversationId").value_or(Uuid{});
}
bool flag_of(const CommandCall& call, std::string_view key) {
  return call.args.boolean(key).value_or(false);
}

}  // namespace

// The lambdas hold no state: client and call arrive with each command, so one entry can serve
// overlapping calls.
HandlerSet message_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["chat_edit"] = with_client_call(context, [](Client client, const CommandCall& call) {
    return Work(edit(std::move(client), message_of(call), call.args.text("body").value_or("")));
  });
  handlers["chat_delete"] = with_client_call(context, [](Client client, const CommandCall& call) {
    return Work(remove(std::move(client), message_of(call)));
  });
  handlers["chat_forward"] = with_client_call(context, [](Client client, const CommandCall& call) {
    // Read first, because a list that does not decode must end the command before a coroutine is
    // made; the error text then goes to reply.fail.
    auto items = read_record<std::vector<chat::ForwardItem>>(call, "items");
    if (!items) return Work(core::fail(std::move(items).error()));
    return Work(forward(std::move(client), call.args.uuid("to").value_or(Uuid{}),
                        std::move(items).value(), flag_of(call, "silent")));
  });
  handlers["chat_react"] = with_client_call(context, [](Client client, const CommandCall& call) {
    return Work(react(std::move(client), message_of(call), call.args.text("emoji").value_or(""),
                      flag_of(call, "on")));
  });
  handlers["chat_pin"] = with_client_call(context, [](Client client, const CommandCall& call) {
    return Work(pin(std::move(client), message_of(call), flag_of(call, "on")));
  });
  handlers["chat_save_draft"] =
      with_client_call(context, [](Client client, const CommandCall& call) {
        // As with the forwarded items, a draft that cannot be read returns an error Work and
        // save_draft is not called.
        auto draft = read_record<chat::DraftRequest>(call, "draft");
        if (!draft) return Work(core::fail(std::move(draft).error()));
        return Work(save_draft(std::move(client), conversation_of(call), std::move(draft).value()));
      });
  handlers["chat_change_settings"] =
      with_client_call(context, [](Client client, const CommandCall& call) {
        // This record has a reader under its own name, so it is passed in explicitly instead of
        // going through read_json.
        auto change = read_record<chat::ChatSettingsChange>(
            call, "change", [](core::json::Reader& reader, chat::ChatSettingsChange& value) {
              return chat::chat_settings_change_read(reader, value);
            });
        if (!change) return Work(core::fail(std::move(change).error()));
        return Work(
            change_settings(std::move(client), conversation_of(call), std::move(change).value()));
      });
  return handlers;
}

}  // namespace zelto::desktop
