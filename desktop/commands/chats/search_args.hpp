#pragma once
// The arguments of the searches: messages on the server, people, and the saved-messages chat.

#include <string>
#include <string_view>

#include "core/api/search_query.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/command_values.hpp"
#include "desktop/commands/command_args.hpp"

namespace zelto::desktop {

struct ChatSearchArgs {
  static constexpr std::string_view command = "chat_search";
  core::SearchQuery query;
  auto fields() { return arg::fields(arg::required("query", query, chat::search_query_read)); }
};

using ChatSavedArgs = NoArgs<"chat_saved">;
using UsersGetArgs = OnUser<"users_get">;

struct UsersSearchArgs {
  static constexpr std::string_view command = "users_search";
  std::string query;
  auto fields() { return arg::fields(arg::required("query", query)); }
};

}  // namespace zelto::desktop
