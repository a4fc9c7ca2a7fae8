/*
 * Hides messages on the server batch by batch and applies each accepted batch here before sending
 * the next. If a later request fails, this computer has therefore already applied what the server
 * took.
 */
#include "core/chat/deletion/messages_hide.hpp"

#include <string>
#include <utility>

#include "core/chat/deletion/hidden_apply.hpp"
#include "core/chat/deletion/message_ids_body.hpp"
#include "core/json/json_record.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

core::json::Status read_json(core::json::Reader& reader, HiddenAnswer& answer) {
  return core::json::read_record(reader, core::json::required("hidden_ids", answer.hidden_ids));
}

asio::awaitable<core::CoreResult<void>> chat_hide_messages(CoreClient& client, Uuid conversation_id,
                                                           std::vector<Uuid> ids) {
  const std::string path = "v1/conversations/" + conversation_id.to_string() + "/messages/hide";
  // Not const, so that the batch can be moved into the local step once its request body has been
  // built. With 250 ids and a failure on the second request, the first 100 are hidden and the last
  // 50 are never sent.
  for (std::vector<Uuid>& batch : message_id_batches(ids)) {
    auto calling = core::chat_authorized_call<HiddenAnswer>(client.session(), "POST", path,
                                                            message_ids_body(batch));
    auto answer = co_await std::move(calling);
    if (!answer) co_return core::fail(std::move(answer).error());
    // The ids sent are applied, not the answer's `hidden_ids`.
    auto applying = chat_apply_hidden(client, conversation_id, std::move(batch));
    co_await std::move(applying);
  }
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::chat
