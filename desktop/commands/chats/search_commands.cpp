/*
 * Answers message search, people search, a single user lookup and the saved-messages chat id. The
 * four coroutines share one shape: start a core client operation, await it, then return its error
 * or its JSON answer. The rows and the handlers are tied together by the argument struct they
 * name, so a command needs an entry in both functions below.
 */
#include "desktop/commands/chats/search_commands.hpp"

#include <memory>
#include <string>
#include <utility>

#include "core/chat/client/command_values.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/list/saved_chat.hpp"
#include "core/chat/people/user_search.hpp"
#include "core/chat/people/users_get.hpp"
#include "core/chat/search/message_search.hpp"
#include "desktop/commands/chats/search_args.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {
namespace {

using Client = ChatClient;

// The client reference travels with each coroutine, so the client outlives the work.
boost::asio::awaitable<CommandOutcome> search_messages(Client client, core::SearchQuery query) {
  // The query is moved into the operation and is not to be read after this line. The same holds
  // for the text in `search_users`.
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
  // The answer's shape comes from the core's own function for this command, so a change to the
  // fields the page receives belongs there.
  co_return RawJson::from_writer(chat::users_get_answer_json(*user));
}

// Gives the bare id as a JSON string, not a chat record; the page needs another command to get the
// chat's details.
boost::asio::awaitable<CommandOutcome> saved(Client client) {
  auto fetching = chat::chat_saved(*client);
  auto id = co_await std::move(fetching);
  if (!id) co_return command_failure(id.error());
  // A single string needs no record writer, so it is built as an nlohmann value, while the other
  // three answers go out as raw writer text.
  co_return nlohmann::json(id->to_string());
}

}  // namespace

// Rules follow the structs' own fields: `ChatSavedArgs` is a `NoArgs` struct, so its list is
// empty, and `UsersGetArgs` is an `OnUser` struct, whose single key is `userId`.
std::vector<CommandEntry> search_command_rows() {
  using namespace arg_rules;
  return {
      command_row<ChatSearchArgs>(Runs::task, {S::core}, {rec("query", "SearchQuery")}),
      command_row<ChatSavedArgs>(Runs::task, {S::core}, {}),
      command_row<UsersGetArgs>(Runs::task, {S::core}, {uuid("userId")}),
      command_row<UsersSearchArgs>(Runs::task, {S::core}, {text("query")}),
  };
}

// Registration order differs from the row order, which is harmless because handlers are matched to
// rows by struct and name, not by position.
HandlerSet search_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<ChatSearchArgs>(h, with_client(context, [](Client client, ChatSearchArgs args) {
                                return search_messages(std::move(client), std::move(args.query));
                              }));
  add_command<UsersSearchArgs>(h, with_client(context, [](Client client, UsersSearchArgs args) {
                                 return search_users(std::move(client), std::move(args.query));
                               }));
  add_command<UsersGetArgs>(h, with_client(context, [](Client client, UsersGetArgs args) {
                              return get_user(std::move(client), args.user_id);
                            }));
  // The struct parameter stays unnamed because it has no members, but its type still has to be
  // there: `with_client` calls the work with a client and the arguments.
  add_command<ChatSavedArgs>(h, with_client(context, [](Client client, ChatSavedArgs) {
                               return saved(std::move(client));
                             }));
  return h;
}

}  // namespace zelto::desktop
