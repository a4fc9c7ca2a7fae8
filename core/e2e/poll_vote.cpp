#include "core/e2e/poll_vote.hpp"

#include <algorithm>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/chat/encryption/chat_encryption.hpp"

namespace zelto::e2e {

boost::asio::awaitable<core::CoreResult<void>> e2e_chat_vote(chat::CoreClient& client,
                                                             core::Uuid message_id,
                                                             std::vector<std::uint8_t> choices) {
  auto looking = chat::e2e_chat_message_lookup(client, message_id);
  auto chat_id = co_await std::move(looking);
  if (!chat_id) co_return core::fail(std::move(chat_id).error());
  if (!*chat_id) co_return core::fail(core::CoreError::api_local(core::codes::poll_not_found));

  std::sort(choices.begin(), choices.end());
  // The change's body would merge a repeated option; the person asked for something no receiver
  // takes, so it is refused as such.
  if (std::adjacent_find(choices.begin(), choices.end()) != choices.end()) {
    co_return core::fail(core::err_from_code(core::codes::e2e_not_allowed));
  }
  auto sending =
      chat::e2e_send_change(client, **chat_id, message_id, chat::E2eVote{std::move(choices)});
  co_return co_await std::move(sending);
}

}  // namespace zelto::e2e
