/*
 * Asks the server to clear a chat and applies the position it answers with. The local step is the
 * same one used when a clear is learned of in another way, so this code changes no chat state
 * itself.
 */
#include "core/chat/deletion/history_clear.hpp"

#include <string>
#include <utility>

#include "core/chat/deletion/cleared_apply.hpp"
#include "core/json/json_record.hpp"
#include "core/json/json_writer.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

core::json::Status read_json(core::json::Reader& reader, ClearedAnswer& answer) {
  return core::json::read_record(reader, core::json::required("cleared_seq", answer.cleared_seq));
}

asio::awaitable<core::CoreResult<void>> chat_clear(CoreClient& client, Uuid conversation_id,
                                                   bool for_both) {
  core::json::Writer body;
  body.begin_object();
  body.key("for_both");
  body.value(for_both);
  body.end_object();
  const std::string path = "v1/conversations/" + conversation_id.to_string() + "/clear";
  auto calling =
      core::chat_authorized_call<ClearedAnswer>(client.session(), "POST", path, body.take());
  auto answer = co_await std::move(calling);
  if (!answer) co_return core::fail(std::move(answer).error());
  // The position comes from the answer and not from the newest message loaded here, which may
  // differ from what the server cleared up to. The call returns only after the local step is done.
  auto applying = chat_apply_cleared(client, conversation_id, answer->cleared_seq);
  co_await std::move(applying);
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::chat
