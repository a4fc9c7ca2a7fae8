#include "core/chat/list/chat_snapshot.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "core/base/log.hpp"
#include "core/chat/local_copy/local_copy_restore.hpp"
#include "core/records/client_policy.hpp"

namespace zelto::chat {
namespace {

// Before the company's policy has been read: nothing allowed that needs it, deletion for
// everyone as the server's default.
events::Policy policy_event(const std::optional<core::ClientPolicy>& stored,
                            PolicyStore::CallPermissions calls, bool read_receipts) {
  events::Policy policy;
  policy.read_receipts = read_receipts;
  policy.calls = calls.calls;
  policy.video_calls = calls.video_calls;
  policy.delete_chats_for_everyone = true;
  if (stored) {
    policy.delete_window_seconds = stored->delete_window_seconds;
    policy.delete_chats_for_everyone = stored->delete_chats_for_everyone;
    if (stored->desktop_min_version) {
      policy.desktop_min_version = stored->desktop_min_version->to_string();
    }
    policy.call_max_participants = calls.calls ? stored->call_max_participants : 0;
  }
  return policy;
}

events::DevicePolicy device_policy_event(const core::ClientPolicy& stored) {
  events::DevicePolicy device;
  device.app_lock_required = stored.app_lock;
  device.push_preview_max = stored.push_preview_max;
  device.save_to_device = stored.save_to_device;
  device.screenshots_blocked = stored.screenshots;
  return device;
}

// The list as the state holds it, its rows' last messages completed; answers how many rows.
std::size_t send_list(CoreClient& client) {
  events::Conversations list;
  list.items = client.chat().with([](const ChatState& state) {
    std::vector<core::ConversationSummary> rows;
    rows.reserve(state.list.conversations.size());
    for (const auto& [id, row] : state.list.conversations) rows.push_back(row);
    return rows;
  });
  // Outside the core lock: completing a message may read the local encrypted history.
  for (core::ConversationSummary& row : list.items) {
    if (row.last_message) {
      row.last_message = chat_complete_local_content(client, std::move(*row.last_message));
    }
  }
  const std::size_t rows = list.items.size();
  client.sink().notify_on_client_event(std::move(list));
  return rows;
}

}  // namespace

boost::asio::awaitable<void> chat_snapshot(CoreClient& client) {
  // A list restored from the copy goes out once, below, with the rest of the state.
  co_await chat_restore_local_copy(client);
  ClientEventSink& sink = client.sink();

  const EventState seen = client.event_state();
  sink.notify_on_client_event(events::Connection{seen.connection});
  events::Online online;
  online.user_ids.assign(seen.online_users.begin(), seen.online_users.end());
  sink.notify_on_client_event(std::move(online));

  const std::size_t rows = send_list(client);
  // The start benchmark's mark between the program's part and the page's.
  core::log::debug("chat", "handed the page the chat list", {{"rows", rows}});

  auto spaces = client.chat().with([](const ChatState& state) { return state.list.spaces; });
  if (spaces) sink.notify_on_client_event(events::Spaces{std::move(*spaces)});
  auto folders = client.chat().with([](const ChatState& state) { return state.list.folders; });
  if (folders) sink.notify_on_client_event(events::Folders{std::move(*folders)});
  auto stickers =
      client.chat().with([](const ChatState& state) { return state.account_lists.stickers; });
  if (stickers) sink.notify_on_client_event(events::Stickers{std::move(*stickers)});

  const bool read_receipts =
      client.chat().with([](const ChatState& state) { return state.read_receipts; });
  const PolicyStore::CallPermissions calls = client.policy().call_permissions();
  const std::optional<core::ClientPolicy> stored = client.policy().policy();
  sink.notify_on_client_event(policy_event(stored, calls, read_receipts));
  if (stored) sink.notify_on_client_event(device_policy_event(*stored));

  // The first screen of a long list is on the page by now; the whole list follows, in place of it.
  if (co_await chat_restore_local_copy_rest(client)) {
    const std::size_t all = send_list(client);
    core::log::debug("chat", "handed the page the whole chat list", {{"rows", all}});
  }
  if (!client.list_sent_to_page().get()) client.list_sent_to_page().set(true);
}

}  // namespace zelto::chat
