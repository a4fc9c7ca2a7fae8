/*
 * Removing a member and leaving share one path: leaving looks up the signed-in id and hands it to
 * the removal. The removal sends the request first and only afterwards compares the removed id
 * with the state, to choose between forgetting the chat and reloading it.
 */
#include "core/chat/groups/member_remove.hpp"

#include <optional>
#include <string>
#include <utility>

#include "core/base/log.hpp"
#include "core/chat/list/chat_details.hpp"
#include "core/chat/list/chat_forget.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

std::optional<Uuid> signed_in_id(CoreClient& client) {
  return client.chat().with([](const ChatState& state) { return state.me_id; });
}

}  // namespace

asio::awaitable<core::CoreResult<void>> chat_member_remove(CoreClient& client, Uuid conversation_id,
                                                           Uuid user_id) {
  const std::string path =
      "v1/conversations/" + conversation_id.to_string() + "/members/" + user_id.to_string();
  auto calling = core::chat_authorized_call<void>(client.session(), "DELETE", path);
  auto removed = co_await std::move(calling);
  if (!removed) co_return removed;

  // An empty optional is unequal to every id, so while nobody is known as signed in the removal is
  // handled as that of another member.
  if (signed_in_id(client) == user_id) {
    auto forgetting = chat_forget_conversation(client, conversation_id);
    co_await std::move(forgetting);
    // Returns before the reload below, which on success would store details for the chat that has
    // just been forgotten.
    co_return core::CoreResult<void>{};
  }
  auto reloading = chat_refresh_details(client, conversation_id);
  const core::CoreResult<void> reloaded = co_await std::move(reloading);
  if (!reloaded) {
    core::log::info("chat", "could not refresh conversation details",
                    {{"code", core::err_code(reloaded.error())}});
  }
  // The call takes over an owning pointer, so it is skipped when the client can no longer be
  // locked.
  if (auto owner = client.weak_self().lock()) {
    client.ports().e2e->members_changed(std::move(owner), conversation_id, true);
  }
  co_return core::CoreResult<void>{};
}

asio::awaitable<core::CoreResult<void>> chat_leave(CoreClient& client, Uuid conversation_id) {
  const std::optional<Uuid> me = signed_in_id(client);
  if (!me) co_return core::fail(core::CoreError::wrong_state());
  auto removing = chat_member_remove(client, conversation_id, *me);
  co_return co_await std::move(removing);
}

}  // namespace zelto::chat
