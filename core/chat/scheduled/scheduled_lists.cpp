/*
 * Keeps the scheduled lists in the chat state in step with the server and tells the page about
 * them. Records come in one at a time, merged by scheduled_reload, or as a whole list from
 * scheduled_list_api, and both ways pass the same leaves_list filter. Each change runs inside
 * client.chat().with and ends in scheduled_store, which publishes the count and the list from the
 * same state. A missing map entry means the chat is not loaded yet, which differs from a loaded
 * empty list.
 */
#include "core/chat/scheduled/scheduled_lists.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/base/log.hpp"
#include "core/chat/scheduled/scheduled_order.hpp"
#include "core/json/json_record.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {
namespace {

namespace asio = boost::asio;
using core::ScheduledMessage;
using core::ScheduledStatus;

constexpr std::string_view log_target = "chat";

// The answer of the list request: {"items":[...]}, or the same as a one-value array.
struct ScheduledItems {
  std::vector<ScheduledMessage> items;
};

core::json::Status read_json(core::json::Reader& reader, ScheduledItems& list) {
  return core::json::read_struct(reader, "Items", core::json::required("items", list.items));
}

// What no list keeps.
bool leaves_list(const ScheduledMessage& message) {
  // A pending record on hold is dropped, while a failed one not on hold stays and counts towards
  // scheduled_count.
  return message.hold ||
         (message.status != ScheduledStatus::pending && message.status != ScheduledStatus::failed);
}

}  // namespace

void scheduled_store(CoreClient& client, ChatState& state, const Uuid& conversation_id) {
  std::vector<ScheduledMessage> items;
  if (auto list = state.list.scheduled.find(conversation_id); list != state.list.scheduled.end()) {
    items = list->second;
  }
  if (auto row = state.list.conversations.find(conversation_id);
      row != state.list.conversations.end()) {
    const auto count = static_cast<std::int64_t>(items.size());
    if (row->second.scheduled_count != count) {
      // Set before the event is built, so the emitted row carries the new count.
      row->second.scheduled_count = count;
      chat_emit_client_event(client, events::Conversation{row->second});
    }
  }
  chat_emit_client_event(client, events::Scheduled{conversation_id, std::move(items)});
}

asio::awaitable<void> scheduled_reload(CoreClient& client, ScheduledMessage message) {
  const Uuid conversation_id = message.conversation_id;
  const bool merged = client.chat().with([&](ChatState& state) {
    auto found = state.list.scheduled.find(conversation_id);
    // Starting a list from this one record would make it pass for the chat's whole list, so the
    // full load below runs instead.
    if (found == state.list.scheduled.end()) return false;
    std::vector<ScheduledMessage>& list = found->second;
    auto entry = std::find_if(list.begin(), list.end(),
                              [&](const ScheduledMessage& held) { return held.id == message.id; });
    // Only a strictly older record loses: with an entry updated at 10:05, one from 10:04 is
    // ignored, while one from 10:05 or later replaces or removes it.
    const bool entry_newer =
        entry != list.end() && scheduled_time_before(message.updated_at, entry->updated_at);
    if (!entry_newer) {
      if (entry != list.end()) {
        if (leaves_list(message)) {
          list.erase(entry);
        } else {
          *entry = message;
        }
      } else if (!leaves_list(message)) {
        list.push_back(message);
      }
    }
    scheduled_sort_by_send_at(list);
    scheduled_store(client, state, conversation_id);
    return true;
  });
  // The load awaits the network, so it starts only after the core lock is released.
  if (merged) co_return;
  auto loading = scheduled_list_api(client, conversation_id);
  const core::CoreResult<void> loaded = co_await std::move(loading);
  if (!loaded) {
    core::log::info(log_target, "could not load scheduled messages",
                    {{"code", core::err_code(loaded.error())}});
  }
}

asio::awaitable<core::CoreResult<void>> scheduled_list_api(CoreClient& client,
                                                           Uuid conversation_id) {
  const std::string path = "v1/conversations/" + conversation_id.to_string() + "/scheduled";
  auto calling = core::chat_authorized_call<ScheduledItems>(client.session(), "GET", path);
  auto answer = co_await std::move(calling);
  if (!answer) co_return core::fail(std::move(answer).error());
  std::vector<ScheduledMessage> list = std::move(answer).value().items;
  // Filtered before storing, since scheduled_store takes the count from the list's length.
  std::erase_if(list, leaves_list);
  client.chat().with([&](ChatState& state) {
    // An empty answer is stored too, which marks the chat as loaded, so later records are merged
    // without another request.
    state.list.scheduled.insert_or_assign(conversation_id, std::move(list));
    scheduled_store(client, state, conversation_id);
  });
  co_return core::CoreResult<void>{};
}

void scheduled_after_change(CoreClient& client, const Uuid& scheduled_id) {
  client.chat().with([&](ChatState& state) {
    // Only the message id is known here, so the lists are searched until one holds it.
    for (auto& [conversation_id, list] : state.list.scheduled) {
      const auto removed = std::erase_if(
          list, [&](const ScheduledMessage& held) { return held.id == scheduled_id; });
      if (removed == 0) continue;
      scheduled_store(client, state, conversation_id);
      return;
    }
  });
}

asio::awaitable<void> ScheduledLists::reload_scheduled(CoreClient& client,
                                                       ScheduledMessage message) {
  auto reloading = scheduled_reload(client, std::move(message));
  co_await std::move(reloading);
}

}  // namespace zelto::chat
