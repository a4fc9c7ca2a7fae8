/*
 * Answers the id recorded in the chat state and asks the session only when there is none, so a
 * recorded id needs no further wait.
 */
#include "core/chat/files/cache_account.hpp"

#include "core/session/account_session.hpp"

namespace zelto::chat {

boost::asio::awaitable<std::optional<Uuid>> files_cache_account(CoreClient& client) {
  const std::optional<Uuid> recorded =
      client.chat().with([](const ChatState& state) { return state.me_id; });
  if (recorded) co_return recorded;
  auto asking = core::session_current_me(client.session());
  const std::optional<core::Me> me = co_await std::move(asking);
  if (!me) co_return std::nullopt;
  co_return me->id;
}

}  // namespace zelto::chat
