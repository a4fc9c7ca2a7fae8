/*
 * Merges one settings change into a chat's current settings, PUTs the full set and applies the
 * answer to the row. The per-chat lease is held across that whole path, while the core lock covers
 * just the copying of the row's settings. The network wait therefore runs without the core lock,
 * yet a second change of the same chat waits its turn.
 */
#include "core/chat/list/settings_command.hpp"

#include <optional>
#include <utility>
#include <variant>

#include "core/chat/client/core_client.hpp"
#include "core/chat/list/settings_apply.hpp"
#include "core/json/json_writer.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

std::string settings_request_body(const core::ChatSettings& current,
                                  const ChatSettingsChange& change) {
  std::optional<std::string> muted_until = current.muted_until.to_optional();
  std::string sound = current.sound;
  bool mention_alerts = current.mention_alerts;
  // The variant holds one alternative, so at most one of these three tests replaces a value. A
  // MuteChange without `until` empties muted_until, which unmutes.
  if (const auto* mute = std::get_if<MuteChange>(&change)) muted_until = mute->until;
  if (const auto* chosen = std::get_if<SoundChange>(&change)) sound = chosen->name;
  if (const auto* alerts = std::get_if<MentionAlertsChange>(&change)) mention_alerts = alerts->on;

  core::json::Writer writer;
  writer.begin_object();
  writer.key("muted_until");
  // An unmuted chat is sent as an explicit null, so the member is present in each request. For a
  // row muted until T, SoundChange{"bell"} sends T with "bell", while an empty MuteChange sends
  // null with the old sound.
  if (muted_until) {
    writer.value(*muted_until);
  } else {
    writer.null();
  }
  writer.key("sound");
  writer.value(sound);
  writer.key("mention_alerts");
  writer.value(mention_alerts);
  writer.key("pinned");
  // The row keeps a pin time, but the request carries a plain flag: true when there is a time.
  writer.value(current.pinned_at.has_value());
  writer.end_object();
  return writer.take();
}

asio::awaitable<core::CoreResult<void>> chat_change_settings(CoreClient& client,
                                                             core::Uuid conversation_id,
                                                             ChatSettingsChange change) {
  // Held until the answer is applied: the next change of this chat starts from it.
  auto locking = client.settings_changes().lock(conversation_id);
  // Named so that the lease lives until the coroutine ends; an unnamed result would be released at
  // once, before the request is built.
  const ChatLockTable::Lease held = co_await std::move(locking);

  const std::optional<core::ChatSettings> current =
      client.chat().with([&](ChatState& state) -> std::optional<core::ChatSettings> {
        // Looked up after the lease is held, so the answer of the change before is already in the
        // row. The settings leave by value, because the row may change or go once the core lock is
        // released.
        const auto row = state.list.conversations.find(conversation_id);
        if (row == state.list.conversations.end()) return std::nullopt;
        return row->second.settings;
      });
  if (!current) co_return core::fail(core::CoreError::bad_config("unknown conversation"));

  const std::string path = "v1/conversations/" + conversation_id.to_string() + "/settings";
  auto calling = core::chat_authorized_call<core::ChatSettings>(
      client.session(), "PUT", path, settings_request_body(*current, change));
  auto answer = co_await std::move(calling);
  if (!answer) co_return core::fail(std::move(answer).error());
  chat_apply_settings(client, conversation_id, *answer);
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::chat
