#include "core/chat/list/list_refresh.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/base/log.hpp"
#include "core/chat/list/chat_forget.hpp"
#include "core/records/pages.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

constexpr std::string_view log_target = "chat";

struct Known {
  UuidSet ids;                          // rows and loaded timelines
  UuidMap<std::int64_t> previous_revs;  // rows only
};

Known known_chats(const ChatState& state) {
  Known known;
  for (const auto& [id, row] : state.list.conversations) {
    known.ids.insert(id);
    known.previous_revs.emplace(id, row.last_rev);
  }
  for (const auto& [id, timeline] : state.timelines) known.ids.insert(id);
  return known;
}

// Whether the server's rows are the held table's, row for row.
bool same_rows(const UuidMap<core::ConversationSummary>& held,
               const std::vector<core::ConversationSummary>& items) {
  if (held.size() != items.size()) return false;
  return std::all_of(items.begin(), items.end(), [&](const core::ConversationSummary& row) {
    const auto found = held.find(row.id);
    return found != held.end() && found->second == row;
  });
}

}  // namespace

asio::awaitable<core::CoreResult<void>> chat_refresh_list(CoreClient& client, SameList same) {
  Known known = client.chat().with([](const ChatState& state) { return known_chats(state); });

  auto answer = co_await core::chat_authorized_call<core::Items<core::ConversationSummary>>(
      client.session(), "GET", "v1/conversations");
  if (!answer) co_return fail(std::move(answer).error());
  std::vector<core::ConversationSummary> items = std::move(answer).value().items;

  // Asked before the table is replaced: the page has the list once it was handed over.
  const bool page_has_list = same == SameList::left_out && client.list_sent_to_page().get();
  bool unchanged = false;
  std::vector<Uuid> missing;
  client.chat().with([&](ChatState& state) {
    unchanged =
        page_has_list && !state.list.restored_head && same_rows(state.list.conversations, items);
    // The held rows go before the new ones are copied in, so that the two tables are never held
    // at once; the event below keeps the list as the server sent it.
    UuidMap<core::ConversationSummary>& table = state.list.conversations;
    table.clear();
    table.reserve(items.size());
    for (const core::ConversationSummary& row : items) table.insert_or_assign(row.id, row);
    if (items.size() < list_complete_below_rows) {
      for (const Uuid& id : known.ids) {
        if (!table.contains(id)) missing.push_back(id);
      }
    }
    // The server's list outdates whatever of the local copy was still to come.
    state.list.restored_head.reset();
  });

  std::vector<std::pair<Uuid, std::int64_t>> cleared;
  std::vector<RevisionChange> changed;
  for (const core::ConversationSummary& row : items) {
    if (row.cleared_seq > 0) cleared.emplace_back(row.id, row.cleared_seq);
    const auto previous = known.previous_revs.find(row.id);
    if (previous != known.previous_revs.end() && row.last_rev > previous->second) {
      changed.push_back({row.id, previous->second});
    }
  }

  if (!unchanged) chat_emit_client_event(client, events::Conversations{std::move(items)});

  for (const Uuid& id : missing) {
    auto forgetting = chat_forget_conversation(client, id);
    co_await std::move(forgetting);
  }
  HistoryPort& history = *client.ports().history;
  for (const auto& [id, cleared_seq] : cleared) {
    auto clearing = history.apply_cleared(client, id, cleared_seq);
    co_await std::move(clearing);
  }
  if (!changed.empty()) {
    if (auto self = client.weak_self().lock()) {
      history.start_changes(std::move(self), std::move(changed));
    }
  }
  co_return core::CoreResult<void>{};
}

asio::awaitable<void> chat_refresh_list_logged(CoreClient& client, std::string failure_text) {
  auto refreshing = chat_refresh_list(client);
  auto outcome = co_await std::move(refreshing);
  if (!outcome)
    core::log::info(log_target, failure_text, {{"code", core::err_code(outcome.error())}});
}

}  // namespace zelto::chat
