/*
 * Fetches a list, stores it and sends its event, with one template for both lists. A ListSlot
 * names the list, its generation counter and its path, so the same steps serve contacts and
 * blocks. SafetyLists only forwards to the two free functions, so calls through the port and
 * direct calls share the counters.
 */
#include "core/chat/safety/people_lists_refresh.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/chat/client/people_lists.hpp"
#include "core/records/pages.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

// Where one list lives in the chat state, and the event that carries it to the page.
template <class Entry, class Event>
struct ListSlot {
  // Pointers to members let the slot name a place in the state without holding a reference to it
  // outside the state access.
  std::optional<std::vector<Entry>> AccountListsState::*list;
  std::uint64_t AccountListsState::*generation;
  std::string_view path;
};

template <class Entry, class Event>
asio::awaitable<core::CoreResult<void>> refresh_list(CoreClient& client,
                                                     ListSlot<Entry, Event> slot) {
  // Taking the number before the request records the start order. With two refreshes numbered 4
  // and 5 the counter stands at 5; if 4 answers last, it no longer matches and its list is
  // dropped.
  const std::uint64_t started = client.chat().with(
      [&](ChatState& state) { return ++(state.account_lists.*slot.generation); });
  auto calling = core::chat_authorized_call<core::Items<Entry>>(client.session(), "GET", slot.path);
  auto answer = co_await std::move(calling);
  if (!answer) co_return core::fail(std::move(answer).error());
  std::vector<Entry> items = std::move(answer).value().items;
  const bool stored = client.chat().with([&](ChatState& state) {
    if (state.account_lists.*slot.generation != started) return false;
    // Copied, not moved, because the event below still needs the items.
    state.account_lists.*slot.list = items;
    return true;
  });
  // An overtaken answer sends no event, so the page is not handed a list that the state refused.
  if (stored) chat_emit_client_event(client, Event{std::move(items)});
  co_return core::CoreResult<void>{};
}

}  // namespace

asio::awaitable<core::CoreResult<void>> safety_refresh_contacts(CoreClient& client) {
  const ListSlot<Contact, events::Contacts> slot{
      &AccountListsState::contacts, &AccountListsState::contacts_generation, "v1/me/contacts"};
  auto refreshing = refresh_list(client, slot);
  co_return co_await std::move(refreshing);
}

asio::awaitable<core::CoreResult<void>> safety_refresh_blocks(CoreClient& client) {
  const ListSlot<BlockedPerson, events::Blocks> slot{
      &AccountListsState::blocks, &AccountListsState::blocks_generation, "v1/me/blocks"};
  auto refreshing = refresh_list(client, slot);
  co_return co_await std::move(refreshing);
}

asio::awaitable<core::CoreResult<void>> SafetyLists::refresh_contacts(CoreClient& client) {
  auto refreshing = safety_refresh_contacts(client);
  co_return co_await std::move(refreshing);
}

asio::awaitable<core::CoreResult<void>> SafetyLists::refresh_blocks(CoreClient& client) {
  auto refreshing = safety_refresh_blocks(client);
  co_return co_await std::move(refreshing);
}

}  // namespace zelto::chat
