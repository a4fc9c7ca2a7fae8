#include "desktop/commands/search_commands.hpp"

#include <memory>
#include <string>
#include <utility>

#include "core/chat/client/command_values.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/list/saved_chat.hpp"
#include "core/chat/local_copy/message_search.hpp"
#include "core/chat/people/user_search.hpp"
#include "core/chat/people/users_get.hpp"
#include "core/json/json_reader.hpp"
#include "desktop/commands/client_command.hpp"

namespace zelto::desktop {
namespace {

using Client = ChatClient;

// The client reference travels with each coroutine, so the client outlives the work.
boost::asio::awaitable<CommandOutcome> search_messages(Client client, core::SearchQuery query) {
  auto searching = chat::chat_search_messages(*client, std::move(query));
  auto found = co_await std::move(searching);
  if (!found) co_return command_failure(found.error());
  co_return RawJson::from_writer(chat::message_search_answer_json(*found));
}

boost::asio::awaitable<CommandOutcome> search_users(Client client, std::string query) {
  auto searching = chat::users_search(*client, std::move(query));
  auto found = co_await std::move(searching);
  if (!found) co_return command_failure(found.error());
  co_return RawJson::from_writer(chat::users_search_answer_json(*found));
}

boost::asio::awaitable<CommandOutcome> get_user(Client client, core::Uuid user_id) {
  auto getting = chat::users_get(*client, user_id);
  auto user = co_await std::move(getting);
  if (!user) co_return command_failure(user.error());
  co_return RawJson::from_writer(chat::users_get_answer_json(*user));
}

boost::asio::awaitable<CommandOutcome> saved(Client client) {
  auto fetching = chat::chat_saved(*client);
  auto id = co_await std::move(fetching);
  if (!id) co_return command_failure(id.error());
  co_return nlohmann::json(id->to_string());
}

}  // namespace

HandlerSet search_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["chat_search"] = with_client_call(context, [](Client client, const CommandCall& call) {
    auto query = read_record_arg<core::SearchQuery>(call, "query", chat::search_query_read);
    if (!query) return ClientWork(core::fail(std::move(query).error()));
    return ClientWork(search_messages(std::move(client), std::move(query).value()));
  });
  handlers["users_search"] = with_client_call(context, [](Client client, const CommandCall& call) {
    return ClientWork(search_users(std::move(client), *call.args.text("query")));
  });
  handlers["users_get"] = with_client_call(context, [](Client client, const CommandCall& call) {
    return ClientWork(get_user(std::move(client), *call.args.uuid("userId")));
  });
  handlers["chat_saved"] = with_client_call(context, [](Client client, const CommandCall&) {
    return ClientWork(saved(std::move(client)));
  });
  return handlers;
}

}  // namespace zelto::desktop
