/*
 * Carries out the page's requests on scheduled messages as authorized server calls and brings the
 * held lists in line with the outcome. Changes of time or text share one PATCH helper, whose
 * answer is merged through scheduled_reload, while cancelling and sending at once drop the message
 * by id through scheduled_after_change. Held state is touched only after the server has answered,
 * so a failed call leaves it as it was, apart from a cancel refused because the message is gone.
 */
#include "core/chat/scheduled/scheduled_commands.hpp"

#include <utility>

#include "core/base/error_codes.hpp"
#include "core/base/text_trim.hpp"
#include "core/chat/apply/apply_new_message.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/client/text_length.hpp"
#include "core/chat/outbox/outbox_send.hpp"
#include "core/chat/scheduled/scheduled_lists.hpp"
#include "core/records/scheduled_update.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {
namespace {

namespace asio = boost::asio;
using core::CoreResult;

std::string scheduled_path(const Uuid& scheduled_id) {
  return "v1/scheduled/" + scheduled_id.to_string();
}

// Succeeds once the server accepts the change: when the chat has no list yet, scheduled_reload
// loads one, and a failure of that load is logged there, not returned.
asio::awaitable<CoreResult<void>> update(CoreClient& client, Uuid scheduled_id,
                                         core::ScheduledUpdate change) {
  // The call keeps a view of its path, so the path lives here.
  const std::string path = scheduled_path(scheduled_id);
  auto calling = core::chat_authorized_call<core::ScheduledMessage>(
      client.session(), "PATCH", path, core::api_scheduled_update_body(change));
  auto updated = co_await std::move(calling);
  if (!updated) co_return core::fail(std::move(updated).error());
  auto reloading = scheduled_reload(client, std::move(updated).value());
  co_await std::move(reloading);
  co_return CoreResult<void>{};
}

}  // namespace

asio::awaitable<CoreResult<void>> chat_scheduled(CoreClient& client, Uuid conversation_id) {
  auto loading = scheduled_list_api(client, conversation_id);
  co_return co_await std::move(loading);
}

asio::awaitable<CoreResult<void>> chat_reschedule(CoreClient& client, Uuid scheduled_id,
                                                  std::string send_at) {
  core::ScheduledUpdate change;
  change.send_at = std::move(send_at);
  auto updating = update(client, scheduled_id, std::move(change));
  co_return co_await std::move(updating);
}

asio::awaitable<CoreResult<void>> chat_edit_scheduled(CoreClient& client, Uuid scheduled_id,
                                                      std::string body) {
  std::string text(core::trim_white_space(body));
  // The limit applies after trimming and is inclusive: a text of exactly message_body_max_chars
  // passes, one more is refused.
  if (text_scalar_count(text) > message_body_max_chars) {
    co_return core::fail(core::CoreError::api_local(core::codes::message_too_long));
  }
  core::ScheduledUpdate change;
  change.body = std::move(text);
  auto updating = update(client, scheduled_id, std::move(change));
  co_return co_await std::move(updating);
}

asio::awaitable<CoreResult<void>> chat_cancel_scheduled(CoreClient& client, Uuid scheduled_id) {
  // A named string, as in update, since the call still views it while awaited.
  const std::string path = scheduled_path(scheduled_id);
  auto calling = core::chat_authorized_call<void>(client.session(), "DELETE", path);
  auto cancelled = co_await std::move(calling);
  if (cancelled) {
    scheduled_after_change(client, scheduled_id);
    co_return cancelled;
  }
  // The server no longer holds it to send: it leaves the list all the same.
  const std::string_view code = core::err_code(cancelled.error());
  // Other failures, such as a lost connection, leave the entry in place, as the message may still
  // be due.
  if (code == core::codes::scheduled_not_found || code == core::codes::scheduled_already_sent) {
    scheduled_after_change(client, scheduled_id);
  }
  co_return cancelled;
}

asio::awaitable<CoreResult<void>> chat_send_scheduled_now(CoreClient& client, Uuid scheduled_id) {
  const std::string path = scheduled_path(scheduled_id) + "/send";
  auto calling = core::chat_authorized_call<core::Message>(client.session(), "POST", path);
  auto sent = co_await std::move(calling);
  if (!sent) co_return core::fail(std::move(sent).error());
  // The answer is the sent chat message, not the scheduled record, so the entry is removed by id
  // instead of merged.
  scheduled_after_change(client, scheduled_id);
  auto applying = chat_apply_new_message(client, std::move(sent).value(), false);
  co_await std::move(applying);
  co_return CoreResult<void>{};
}

}  // namespace zelto::chat
