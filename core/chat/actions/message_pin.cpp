/*
 * Sends one request whose method carries the wanted state, then passes the message from the answer
 * to the shared apply step. A failed request returns before that step, so the held copy stays as
 * it was and no undo is needed.
 */
#include "core/chat/actions/message_pin.hpp"

#include <string>
#include <utility>

#include "core/chat/apply/apply_message_changes.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

asio::awaitable<core::CoreResult<void>> chat_pin(CoreClient& client, core::Uuid message_id,
                                                 bool on) {
  const std::string path = "v1/messages/" + message_id.to_string() + "/pin";
  auto calling =
      core::chat_authorized_call<core::Message>(client.session(), on ? "PUT" : "DELETE", path);
  auto answer = co_await std::move(calling);
  if (!answer) co_return core::fail(std::move(answer).error());
  auto applying = chat_apply_changed_message(client, std::move(answer).value());
  co_await std::move(applying);
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::chat
