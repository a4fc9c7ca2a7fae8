/*
 * Edits and deletes a message by one of two roads, chosen by asking first whether it belongs to an
 * encrypted chat. The encrypted road hands the change over and returns its result as it is. The
 * plain road calls the server and touches the loaded state only after a successful answer.
 */
#include "core/chat/actions/message_edit.hpp"

#include <utility>
#include <vector>

#include "core/base/error_codes.hpp"
#include "core/base/text_trim.hpp"
#include "core/chat/apply/apply_message_changes.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/client/loaded_message.hpp"
#include "core/chat/client/text_length.hpp"
#include "core/chat/encryption/chat_encryption.hpp"
#include "core/json/json_writer.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

std::string edit_body(std::string_view text) {
  core::json::Writer writer;
  writer.begin_object();
  writer.key("body");
  writer.value(text);
  writer.end_object();
  return writer.take();
}

std::string message_path(const core::Uuid& message_id) {
  return "v1/messages/" + message_id.to_string();
}

}  // namespace

// Searches inside the state's own access call and lets only a yes or no out, so no pointer into
// the state outlives it.
bool chat_message_loaded(CoreClient& client, const core::Uuid& message_id) {
  return client.chat().with([&](const ChatState& state) {
    return chat_find_loaded_message(state, message_id) != nullptr;
  });
}

asio::awaitable<core::CoreResult<void>> chat_edit(CoreClient& client, core::Uuid message_id,
                                                  std::string body) {
  const std::string text(core::trim_white_space(body));
  const std::size_t length = text_scalar_count(text);
  // Blank text counts 0 and gets the same code as text that is too long; 4000 code points pass,
  // 4001 do not.
  if (length == 0 || length > edit_max_code_points) {
    co_return core::fail(core::CoreError::api_local(core::codes::message_too_long));
  }

  auto looking = e2e_chat_message_lookup(client, message_id);
  auto encrypted_chat = co_await std::move(looking);
  if (!encrypted_chat) co_return core::fail(std::move(encrypted_chat).error());
  // The result holds an optional: the first dereference gives the optional, the second the
  // encrypted chat itself. An empty optional means the plain road.
  if (*encrypted_chat) {
    auto sending = e2e_send_change(client, **encrypted_chat, message_id, E2eEdit{text});
    co_return co_await std::move(sending);
  }

  // Asked only on the plain road, so an encrypted chat's message is not refused here for being
  // unloaded.
  if (!chat_message_loaded(client, message_id)) {
    co_return core::fail(core::CoreError::api_local(core::codes::message_not_found));
  }

  const std::string path = message_path(message_id);
  auto calling =
      core::chat_authorized_call<core::Message>(client.session(), "PATCH", path, edit_body(text));
  auto answer = co_await std::move(calling);
  if (!answer) co_return core::fail(std::move(answer).error());

  // What is applied is the message the server answered with, not the text sent.
  auto applying = chat_apply_changed_message(client, std::move(answer).value());
  co_await std::move(applying);
  co_return core::CoreResult<void>{};
}

// Unlike an edit, this does not require the message to be loaded, so one known only by its id can
// still be deleted.
asio::awaitable<core::CoreResult<void>> chat_delete(CoreClient& client, core::Uuid message_id) {
  auto looking = e2e_chat_message_lookup(client, message_id);
  auto encrypted_chat = co_await std::move(looking);
  // Stops here when the kind of chat is unknown, since guessing could send the deletion down the
  // wrong road.
  if (!encrypted_chat) co_return core::fail(std::move(encrypted_chat).error());
  if (*encrypted_chat) {
    auto asking = e2e_chat_message_sender(client, message_id);
    const bool someone_else = co_await std::move(asking);
    // Someone else's message is removed by the server for everyone; one's own (or one whose
    // author cannot be told) is withdrawn through the encrypted chat itself.
    if (!someone_else) {
      auto sending = e2e_send_change(client, **encrypted_chat, message_id, E2eDelete{});
      co_return co_await std::move(sending);
    }
  }

  // Reached for plain chats and for someone else's message in an encrypted chat.
  const std::string path = message_path(message_id);
  auto calling = core::chat_authorized_call<void>(client.session(), "DELETE", path);
  auto answer = co_await std::move(calling);
  if (!answer) co_return core::fail(std::move(answer).error());

  // Runs only after the server accepted the deletion, so a refused one leaves the loaded copies as
  // they were.
  auto applying = chat_apply_deleted_messages(client, std::vector<core::Uuid>{message_id});
  co_await std::move(applying);
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::chat
