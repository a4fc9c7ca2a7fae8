/*
 * Adds or removes a reaction, showing it at once in a plain chat and settling it when the server
 * answers. The copy taken before the change is the way back: a failed request restores it unless
 * the message has moved on. Encrypted chats take their own road before any of this happens here.
 */
#include "core/chat/actions/message_react.hpp"

#include <utility>

#include "core/base/error_codes.hpp"
#include "core/base/text_trim.hpp"
#include "core/chat/apply/apply_message_changes.hpp"
#include "core/chat/apply/reaction_apply_local.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/encryption/chat_encryption.hpp"
#include "core/net/config.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

// Looks through every loaded timeline and returns a copy, which stays valid across later waits
// while the state changes. A message held only outside the timelines is not found.
std::optional<core::Message> message_find_local(CoreClient& client, const core::Uuid& message_id) {
  return client.chat().with([&](const ChatState& state) -> std::optional<core::Message> {
    for (const auto& [chat, timeline] : state.timelines) {
      for (const auto& [seq, message] : timeline.messages) {
        if (message.id == message_id) return message;
      }
    }
    return std::nullopt;
  });
}

std::optional<std::string> reaction_path_segment(std::string_view emoji) {
  const std::string_view text = core::trim_white_space(emoji);
  // The limit counts bytes, not characters, and is measured after trimming but before inner tabs
  // and line breaks are dropped.
  if (text.empty() || text.size() > reaction_max_bytes) return std::nullopt;
  std::string kept;
  for (const char c : text) {
    if (c != '\t' && c != '\n' && c != '\r') kept.push_back(c);
  }
  return core::api_path_segment(kept);
}

asio::awaitable<core::CoreResult<void>> chat_react(CoreClient& client, core::Uuid message_id,
                                                   std::string emoji, bool on) {
  // Checked first, so an invalid reaction causes no lookup, local change or request.
  const std::optional<std::string> segment = reaction_path_segment(emoji);
  if (!segment) {
    co_return core::fail(core::CoreError::api_local(core::codes::reaction_invalid));
  }
  const std::string text(core::trim_white_space(emoji));

  auto looking = e2e_chat_message_lookup(client, message_id);
  auto encrypted_chat = co_await std::move(looking);
  if (!encrypted_chat) co_return core::fail(std::move(encrypted_chat).error());
  if (*encrypted_chat) {
    auto sending = e2e_send_change(client, **encrypted_chat, message_id, E2eReaction{text, on});
    co_return co_await std::move(sending);
  }

  const std::optional<core::Message> before = message_find_local(client, message_id);
  const std::optional<core::Uuid> me = client.chat().with([](ChatState& s) { return s.me_id; });
  // Without a loaded copy or a known own id nothing is shown early; the request is still sent.
  if (before && me) {
    // Changed on a second copy, so the earlier one stays fit for restoring.
    core::Message shown = *before;
    reaction_apply_local(shown, text, *me, on);
    auto showing = chat_apply_changed_message(client, std::move(shown));
    co_await std::move(showing);
  }

  const std::string path = "v1/messages/" + message_id.to_string() + "/reactions/" + *segment;
  auto calling =
      core::chat_authorized_call<core::Message>(client.session(), on ? "PUT" : "DELETE", path);
  auto answer = co_await std::move(calling);
  // The server's version replaces the early guess, including others' reactions it carries.
  if (answer) {
    auto applying = chat_apply_changed_message(client, std::move(answer).value());
    co_await std::move(applying);
    co_return core::CoreResult<void>{};
  }

  if (before) {
    // Put the copy from before back, unless a newer version arrived while the request ran.
    const std::optional<core::Message> now = message_find_local(client, message_id);
    // With rev 7 before, a copy still at 7 is put back, while one at 8 is kept. This relies on the
    // local change leaving rev alone.
    if (!now || now->rev == before->rev) {
      auto restoring = chat_apply_changed_message(client, *before);
      co_await std::move(restoring);
    }
  }
  // The request's own error is returned, whether or not a copy was restored.
  co_return core::fail(std::move(answer).error());
}

}  // namespace zelto::chat
