/*
 * Turns each change of rights in a chat into a method, a path and an optional JSON body, and
 * passes them to chat_change_and_store, which sends the request and stores the answer. The
 * functions keep no state and check no values themselves; they differ only in what they build.
 */
#include "core/chat/groups/member_admin.hpp"

#include <string>
#include <utility>

#include "core/chat/list/conversation_store.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

// Names one member within one chat; the admin and restriction paths are this one with a suffix.
std::string member_path(const Uuid& conversation_id, const Uuid& user_id) {
  return "v1/conversations/" + conversation_id.to_string() + "/members/" + user_id.to_string();
}

// One field, or none for an empty object.
template <class T>
std::string object_with(std::string_view key, const std::optional<T>& value) {
  // begin_object and end_object run whether or not the value is present, so an absent value still
  // gives a valid document, {}, rather than an empty string.
  core::json::Writer body;
  body.begin_object();
  body.field_if(key, value);
  body.end_object();
  return body.take();
}

}  // namespace

asio::awaitable<core::CoreResult<void>> chat_set_member_admin(CoreClient& client,
                                                              Uuid conversation_id, Uuid user_id,
                                                              bool admin) {
  // The flag is wrapped in an optional only to fit the helper. It is present even when false, so
  // taking the rights away sends {"admin":false} and not {}.
  auto changing =
      chat_change_and_store(client, "PUT", member_path(conversation_id, user_id) + "/admin",
                            object_with("admin", std::optional<bool>(admin)));
  co_return co_await std::move(changing);
}

asio::awaitable<core::CoreResult<void>> chat_transfer_ownership(CoreClient& client,
                                                                Uuid conversation_id,
                                                                Uuid user_id) {
  // Unlike the member changes, the new owner is named in the body and the path names only the
  // chat.
  auto changing = chat_change_and_store(
      client, "POST", "v1/conversations/" + conversation_id.to_string() + "/owner",
      object_with("user_id", std::optional<Uuid>(user_id)));
  co_return co_await std::move(changing);
}

asio::awaitable<core::CoreResult<void>> chat_restrict_member(CoreClient& client,
                                                             Uuid conversation_id, Uuid user_id,
                                                             std::optional<std::uint32_t> seconds) {
  // 3600 gives {"seconds":3600}, while nullopt gives {}. A value of 0 counts as present and is
  // sent as {"seconds":0}, so it must not be used to mean "no limit".
  auto changing =
      chat_change_and_store(client, "PUT", member_path(conversation_id, user_id) + "/restriction",
                            object_with("seconds", seconds));
  co_return co_await std::move(changing);
}

asio::awaitable<core::CoreResult<void>> chat_unrestrict_member(CoreClient& client,
                                                               Uuid conversation_id, Uuid user_id) {
  // nullopt here means no body at all, which is different from the {} that an open-ended
  // restriction sends. Both use the same path, and the method alone decides between setting and
  // lifting.
  auto changing = chat_change_and_store(
      client, "DELETE", member_path(conversation_id, user_id) + "/restriction", std::nullopt);
  co_return co_await std::move(changing);
}

asio::awaitable<core::CoreResult<void>> chat_update_moderation(CoreClient& client,
                                                               Uuid conversation_id,
                                                               core::ModerationUpdate update) {
  // The update writes its own enclosing object, so none is opened here as it is in object_with.
  core::json::Writer body;
  write_json(body, update);
  auto changing = chat_change_and_store(
      client, "PUT", "v1/conversations/" + conversation_id.to_string() + "/moderation",
      body.take());
  co_return co_await std::move(changing);
}

}  // namespace zelto::chat
