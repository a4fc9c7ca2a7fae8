/*
 * Replaces the pins of the main list or of one folder: check the size, change the local state and
 * tell the page, send the list, then reload depending on the outcome. The local change comes
 * before the request and no earlier pins are kept, so a refusal can only be undone by loading the
 * server's state. The order of the ids is the order of the pins.
 */
#include "core/chat/organise/pinned_chats.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/base/rfc3339.hpp"
#include "core/chat/folders/folders_load.hpp"
#include "core/chat/folders/folders_write.hpp"
#include "core/chat/list/list_refresh.hpp"
#include "core/json/json_writer.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

constexpr std::string_view log_target = "chat::organise";

void pin_in_folder(CoreClient& client, ChatState& state, const Uuid& folder_id,
                   const std::vector<Uuid>& chat_ids) {
  // With no folders held, or none with this id, there is nothing to show here; the caller sends
  // the request all the same.
  if (!state.list.folders) return;
  auto& folders = state.list.folders->folders;
  const auto folder = std::find_if(folders.begin(), folders.end(),
                                   [&](const Folder& f) { return f.id == folder_id; });
  if (folder == folders.end()) return;
  folder->pinned_chat_ids = chat_ids;
  // The event carries the whole folder set, not just the changed folder.
  chat_emit_client_event(client, events::Folders{*state.list.folders});
}

// Goes over every conversation, because chats missing from the new list must lose their pin.
// Returns copies of the changed rows, which the caller can emit after the state is released.
std::vector<core::ConversationSummary> pin_in_main_list(ChatState& state,
                                                        const std::vector<Uuid>& chat_ids,
                                                        const std::string& now) {
  std::vector<core::ConversationSummary> changed;
  for (auto& [id, row] : state.list.conversations) {
    const auto first = std::find(chat_ids.begin(), chat_ids.end(), id);
    std::optional<std::int32_t> position;
    // The position is the index of the id's first occurrence: for the ids A, B, A, chat A gets 0,
    // B gets 1 and every other chat none. The caller's size limit keeps the index far within 32
    // bits.
    if (first != chat_ids.end()) position = static_cast<std::int32_t>(first - chat_ids.begin());
    core::ChatSettings& settings = row.settings;
    // Two empty positions compare equal, so a chat that was not pinned and still is not causes no
    // event.
    if (settings.pinned_position == position) continue;
    settings.pinned_position = position;
    // Unpinning clears the time. A chat that only moves keeps the time it was first given, and a
    // newly pinned one gets the current time.
    if (!position) {
      settings.pinned_at.reset();
    } else if (!settings.pinned_at) {
      settings.pinned_at = now;
    }
    changed.push_back(row);
  }
  return changed;
}

std::string pins_body(const std::optional<Uuid>& folder_id, const std::vector<Uuid>& chat_ids) {
  core::json::Writer writer;
  writer.begin_object();
  // The key is written in both cases; null stands for the main list.
  writer.key("folder_id");
  if (folder_id) {
    writer.value(*folder_id);
  } else {
    writer.null();
  }
  writer.field("chat_ids", chat_ids);
  writer.end_object();
  return writer.take();
}

}  // namespace

asio::awaitable<core::CoreResult<void>> chat_set_pins(CoreClient& client,
                                                      std::optional<Uuid> folder_id,
                                                      std::vector<Uuid> chat_ids) {
  if (chat_ids.size() > pinned_chats_max) {
    co_return core::fail(core::CoreError::api_local(core::codes::settings_too_many_pinned));
  }
  if (folder_id) {
    client.chat().with(
        [&](ChatState& state) { pin_in_folder(client, state, *folder_id, chat_ids); });
  } else {
    // Taken before the hold, so all chats pinned by this call share one time. If the clock's value
    // cannot be formatted, the time is an empty string.
    const std::string now =
        core::format_rfc3339_utc(client.session().clock().now()).value_or(std::string());
    auto changed = client.chat().with(
        [&](ChatState& state) { return pin_in_main_list(state, chat_ids, now); });
    for (core::ConversationSummary& row : changed) {
      chat_emit_client_event(client, events::Conversation{std::move(row)});
    }
  }

  auto calling = core::chat_authorized_call<void>(client.session(), "PUT", "v1/me/pins",
                                                  pins_body(folder_id, chat_ids));
  const core::CoreResult<void> sent = co_await std::move(calling);
  if (sent) {
    // Only a folder change is followed by a reload; for the main list the rows changed above stand
    // as they are.
    if (folder_id) {
      auto reloading = folders_reload_after_change(client);
      co_await std::move(reloading);
    }
    co_return sent;
  }

  // The reload's result is kept apart from the request's, so it can be logged without replacing
  // the refusal that the caller gets.
  core::CoreResult<void> reloaded;
  if (folder_id) {
    auto loading = folders_load(client);
    reloaded = co_await std::move(loading);
  } else {
    auto refreshing = chat_refresh_list(client);
    reloaded = co_await std::move(refreshing);
  }
  if (!reloaded) {
    core::log::info(log_target, "could not reload pins after a refusal",
                    {{"code", core::err_code(reloaded.error())}});
  }
  co_return sent;
}

}  // namespace zelto::chat
