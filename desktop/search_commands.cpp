#include "desktop/search_commands.hpp"

#include <memory>
#include <string>
#include <utility>

#include "core/chat/command_args.hpp"
#include "core/chat/core_client.hpp"
#include "core/chat/message_search.hpp"
#include "core/chat/saved_chat.hpp"
#include "core/chat/user_search.hpp"
#include "core/chat/users_get.hpp"
#include "core/json_reader.hpp"
#include "desktop/command_args.hpp"
#include "desktop/command_task.hpp"
#include "desktop/core_setup.hpp"

namespace zelto::desktop {
namespace {

using Client = std::shared_ptr<chat::CoreClient>;

// g++ 12 takes the recycled frame allocation of Asio's coroutines for a mismatched new/delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// The client reference travels with each coroutine, so the client outlives the work.
boost::asio::awaitable<CommandOutcome> search_messages(Client client, core::SearchQuery query) {
  auto searching = chat::chat_search_messages(*client, std::move(query));
  auto found = co_await std::move(searching);
  if (!found) co_return command_failure(found.error());
  co_return nlohmann::json::parse(chat::message_search_answer_json(*found));
}

boost::asio::awaitable<CommandOutcome> search_users(Client client, std::string query) {
  auto searching = chat::users_search(*client, std::move(query));
  auto found = co_await std::move(searching);
  if (!found) co_return command_failure(found.error());
  co_return nlohmann::json::parse(chat::users_search_answer_json(*found));
}

boost::asio::awaitable<CommandOutcome> get_user(Client client, core::Uuid user_id) {
  auto getting = chat::users_get(*client, user_id);
  auto user = co_await std::move(getting);
  if (!user) co_return command_failure(user.error());
  co_return nlohmann::json::parse(chat::users_get_answer_json(*user));
}

boost::asio::awaitable<CommandOutcome> saved(Client client) {
  auto fetching = chat::chat_saved(*client);
  auto id = co_await std::move(fetching);
  if (!id) co_return command_failure(id.error());
  co_return nlohmann::json(id->to_string());
}

#pragma GCC diagnostic pop

// A task command whose body needs the core client and the call's arguments; a core that failed
// to build answers its error at once. `start` answers the work, or refuses the call itself.
template <class Start>
CommandBody with_client_call(ShellContext& context, Start start) {
  return [&context, start](CommandCall call, Reply reply) {
    auto core = ready_core(context.states);
    if (!core) {
      reply.fail(command_error_json(core.error()));
      return;
    }
    start(context, (*core)->client, call, std::move(reply));
  };
}

// The table only checks that `query` is an object or array; its fields are read here, and a
// bad one is refused like any argument that does not decode.
core::Result<core::SearchQuery, std::string> read_search_query(const CommandCall& call) {
  const nlohmann::json* raw = call.args.find("query");
  const std::string text =
      raw != nullptr ? raw->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : "null";
  const std::string prefix = decoding_prefix("query", call.spec->name);
  auto document = core::json::Document::parse(text);
  if (!document) return core::fail(prefix + document.error().message);
  core::json::Reader reader(*document);
  core::SearchQuery query;
  if (auto status = chat::search_query_read(reader, query); !status) {
    return core::fail(prefix + status.error().message);
  }
  if (auto status = reader.done(); !status) return core::fail(prefix + status.error().message);
  return query;
}

}  // namespace

HandlerSet search_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["chat_search"] = with_client_call(
      context, [](ShellContext& context, const Client& client, const CommandCall& call, Reply reply) {
        auto query = read_search_query(call);
        if (!query) {
          reply.fail(query.error());
          return;
        }
        answer_from_task(context.runtime, std::move(reply),
                         search_messages(client, std::move(query).value()));
      });
  handlers["users_search"] = with_client_call(
      context, [](ShellContext& context, const Client& client, const CommandCall& call, Reply reply) {
        answer_from_task(context.runtime, std::move(reply),
                         search_users(client, *call.args.text("query")));
      });
  handlers["users_get"] = with_client_call(
      context, [](ShellContext& context, const Client& client, const CommandCall& call, Reply reply) {
        answer_from_task(context.runtime, std::move(reply), get_user(client, *call.args.uuid("userId")));
      });
  handlers["chat_saved"] = with_client_call(
      context, [](ShellContext& context, const Client& client, const CommandCall&, Reply reply) {
        answer_from_task(context.runtime, std::move(reply), saved(client));
      });
  return handlers;
}

}  // namespace zelto::desktop
