/*
 * Changes a chat's unread mark or archive state through one shared path: send the request, read
 * the answer as the chat's settings, apply them locally. The requested value is never written to
 * local state; what gets stored comes from the server's answer, so a failed call leaves the local
 * settings as they were.
 */
#include "core/chat/organise/chat_flags.hpp"

#include <optional>
#include <string>
#include <utility>

#include "core/chat/list/settings_apply.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/chat_settings.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

asio::awaitable<core::CoreResult<void>> change_flag(CoreClient& client, Uuid conversation_id,
                                                    std::string_view method, std::string path,
                                                    std::optional<std::string> body) {
  // The path is a by-value parameter, so it stays alive in this coroutine's frame until the
  // awaited call has finished.
  auto calling = core::chat_authorized_call<core::ChatSettings>(client.session(), method, path,
                                                                std::move(body));
  auto settings = co_await std::move(calling);
  if (!settings) co_return core::fail(std::move(settings).error());
  // Reached only with a parsed settings record; the caller gets plain success, not the record.
  chat_apply_settings(client, conversation_id, *settings);
  co_return core::CoreResult<void>{};
}

}  // namespace

asio::awaitable<core::CoreResult<void>> chat_mark_unread(CoreClient& client, Uuid conversation_id,
                                                         bool unread) {
  core::json::Writer body;
  body.begin_object();
  body.field("unread", unread);
  body.end_object();
  // The body is a complete object by now, for example {"unread":true}, and false is written out
  // too, not left away.
  auto changing =
      change_flag(client, conversation_id, "PUT",
                  "v1/conversations/" + conversation_id.to_string() + "/unread", body.take());
  co_return co_await std::move(changing);
}

asio::awaitable<core::CoreResult<void>> chat_archive(CoreClient& client, Uuid conversation_id,
                                                     bool on) {
  // The flag travels in the method alone: both directions use the same path.
  auto changing =
      change_flag(client, conversation_id, on ? "POST" : "DELETE",
                  "v1/conversations/" + conversation_id.to_string() + "/archive", std::nullopt);
  co_return co_await std::move(changing);
}

}  // namespace zelto::chat
