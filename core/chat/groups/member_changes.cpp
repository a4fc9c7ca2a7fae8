/*
 * Adds people to a chat and renames it, each as one request with a small JSON object built in
 * place. Both leave sending and storing the changed chat to chat_change_and_store, whose result
 * they return as it is.
 */
#include "core/chat/groups/member_changes.hpp"

#include <string>
#include <utility>

#include "core/base/text_trim.hpp"
#include "core/chat/list/conversation_store.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

std::string chat_path(const Uuid& conversation_id) {
  return "v1/conversations/" + conversation_id.to_string();
}

}  // namespace

asio::awaitable<core::CoreResult<void>> chat_add_members(CoreClient& client, Uuid conversation_id,
                                                         std::vector<Uuid> user_ids) {
  core::json::Writer body;
  body.begin_object();
  // The ids go out as given: duplicates are kept, and an empty list is still sent under its key.
  body.field("user_ids", user_ids);
  body.end_object();
  auto changing =
      chat_change_and_store(client, "POST", chat_path(conversation_id) + "/members", body.take());
  co_return co_await std::move(changing);
}

asio::awaitable<core::CoreResult<void>> chat_rename(CoreClient& client, Uuid conversation_id,
                                                    std::string title) {
  core::json::Writer body;
  body.begin_object();
  // Trimmed while the body is written; a title of nothing but white space is sent as an empty
  // string, not refused here.
  body.field("title", core::trim_white_space(title));
  body.end_object();
  auto changing = chat_change_and_store(client, "PATCH", chat_path(conversation_id), body.take());
  co_return co_await std::move(changing);
}

}  // namespace zelto::chat
