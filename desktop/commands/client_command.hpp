#pragma once
// What the chat commands share: a body that needs the ready core client, record arguments read
// by the record's own reader, and the answer of an operation that gives nothing back.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <nlohmann/json.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/json/json_reader.hpp"
#include "desktop/bridge/command_invocation.hpp"
#include "desktop/commands/argument_decode.hpp"
#include "desktop/commands/command_task.hpp"
#include "desktop/commands/core_setup.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

using ChatClient = std::shared_ptr<chat::CoreClient>;

// The work of one call, or the plain-text refusal of an argument that does not decode.
using ClientWork = core::Result<boost::asio::awaitable<CommandOutcome>, std::string>;

// A core operation that answers nothing: null, or its failure.
inline CommandOutcome null_or_failure(const core::CoreResult<void>& outcome) {
  if (!outcome) return command_failure(outcome.error());
  return nlohmann::json(nullptr);
}

// The answers of client work that takes the client along, so the client outlives the work:
// null, or the new record's id as a JSON string.
inline boost::asio::awaitable<CommandOutcome> answer_null(
    boost::asio::awaitable<core::CoreResult<void>> work, ChatClient) {
  co_return null_or_failure(co_await std::move(work));
}

inline boost::asio::awaitable<CommandOutcome> answer_id(
    boost::asio::awaitable<core::CoreResult<chat::Uuid>> work, ChatClient) {
  auto outcome = co_await std::move(work);
  if (!outcome) co_return command_failure(outcome.error());
  co_return nlohmann::json(outcome->to_string());
}

// A task command whose body needs the core client and the decoded call. A core that failed to
// build answers its error at once; a refused argument answers before any work starts.
// `start(ChatClient, const CommandCall&)` gives the `ClientWork`.
template <class Start>
CommandBody with_client_call(ShellContext& context, Start start) {
  return [&context, start](CommandCall call, Reply reply) {
    auto core = ready_core(context.states);
    if (!core) {
      reply.fail(command_error_json(core.error()));
      return;
    }
    ClientWork work = start((*core)->client, call);
    if (!work) {
      reply.fail(work.error());
      return;
    }
    answer_from_task(context.runtime, std::move(reply), std::move(work).value());
  };
}

// As with_client_call, for a body that needs only the client and the plain arguments the
// dispatcher has read: `work(ChatClient, const Arguments&)` gives the coroutine.
template <class Work>
CommandBody with_client_args(ShellContext& context, Work work) {
  return with_client_call(context, [work](ChatClient client, const CommandCall& call) {
    return ClientWork(work(std::move(client), call.args));
  });
}

// The command table only checks that a record argument is an object or array (or a list of
// them); its fields are read here by `read(Reader&, T&)`, and a bad one is refused like any
// argument that does not decode, with a text naming the command and the key.
template <class T, class Read>
core::Result<T, std::string> read_record_arg(const CommandCall& call, std::string_view key,
                                             Read read) {
  const nlohmann::json* raw = call.args.find(key);
  const std::string text =
      raw != nullptr ? raw->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : "null";
  const std::string prefix = decoding_prefix(key, call.spec->name);
  auto document = core::json::Document::parse(text);
  if (!document) return core::fail(prefix + document.error().message);
  core::json::Reader reader(*document);
  T value{};
  if (auto status = read(reader, value); !status) {
    return core::fail(prefix + status.error().message);
  }
  if (auto status = reader.done(); !status) return core::fail(prefix + status.error().message);
  return value;
}

}  // namespace zelto::desktop
