/*
 * Forwards a batch of messages with one request, after checking the batch size, the target chat
 * and then each source message. The checks come first because the request carries the whole batch:
 * a single refused source stops all of it. The copies in the answer then go through the same step
 * as other new messages.
 */
#include "core/chat/actions/message_forward.hpp"

#include <utility>

#include "core/base/error_codes.hpp"
#include "core/chat/apply/apply_new_message.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/encryption/chat_encryption.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/pages.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

// An empty list would still give a well-formed body; the size limits are kept by chat_forward, not
// here.
std::string forward_request_body(const std::vector<ForwardItem>& items, bool silent) {
  core::json::Writer writer;
  writer.begin_object();
  writer.key("items");
  writer.begin_array();
  for (const ForwardItem& item : items) write_json(writer, item);
  writer.end_array();
  writer.key("silent");
  writer.value(silent);
  writer.end_object();
  return writer.take();
}

asio::awaitable<core::CoreResult<void>> chat_forward(CoreClient& client, core::Uuid to,
                                                     std::vector<ForwardItem> items, bool silent) {
  // Checked before any lookup is made: 100 items pass, 101 do not.
  if (items.empty() || items.size() > forward_max_items) {
    co_return core::fail(core::CoreError::api_local(core::codes::forward_invalid));
  }

  auto knowing = chat_known_encrypted(client, to);
  auto target_encrypted = co_await std::move(knowing);
  // A lookup that fails ends the forward with its own error, so an unknown target is never taken
  // for a plain one.
  if (!target_encrypted) co_return core::fail(std::move(target_encrypted).error());
  if (*target_encrypted)
    co_return core::fail(core::CoreError::api_local(core::codes::e2e_not_allowed));
  // A direct chat not yet encrypted is encrypted before anything goes in: nothing is forwarded.
  auto asking = e2e_chat_needs_start(client, to);
  auto needs_start = co_await std::move(asking);
  if (!needs_start) co_return core::fail(std::move(needs_start).error());
  if (*needs_start) co_return core::fail(core::CoreError::api_local(core::codes::e2e_not_allowed));

  // Lookups run one after another and stop at the first failure or encrypted source.
  for (const ForwardItem& item : items) {
    auto looking = e2e_chat_message_lookup(client, item.message_id);
    auto source_chat = co_await std::move(looking);
    if (!source_chat) co_return core::fail(std::move(source_chat).error());
    if (*source_chat)
      co_return core::fail(core::CoreError::api_local(core::codes::e2e_not_allowed));
  }

  const std::string path = "v1/conversations/" + to.to_string() + "/forward";
  auto calling = core::chat_authorized_call<core::Items<core::Message>>(
      client.session(), "POST", path, forward_request_body(items, silent));
  auto answer = co_await std::move(calling);
  if (!answer) co_return core::fail(std::move(answer).error());

  // Each copy is applied before the next one starts, which keeps the server's order. Copies are
  // moved out, so the answer's items must not be read afterwards.
  for (core::Message& copy : answer->items) {
    auto applying = chat_apply_new_message(client, std::move(copy), false);
    co_await std::move(applying);
  }
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::chat
