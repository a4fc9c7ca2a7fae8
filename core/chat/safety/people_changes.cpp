/*
 * Changes the contact and block lists on the server, has the held copy reloaded, and writes the
 * held lists as JSON. The four public changes differ only in the method, the ListChange entry and
 * the forget flag they pass to change_list. That function awaits its steps one after another:
 * send, forget requests if asked, reload.
 */
#include "core/chat/safety/people_changes.hpp"

#include <string_view>
#include <utility>
#include <vector>

#include "core/base/log.hpp"
#include "core/chat/list/chat_forget.hpp"
#include "core/chat/safety/people_lists_refresh.hpp"
#include "core/json/json_writer.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

using Refresh = asio::awaitable<core::CoreResult<void>> (*)(CoreClient&);

// The path ends in the id's canonical text, whatever form the page sent it in.
asio::awaitable<core::CoreResult<void>> send_change(CoreClient& client, std::string_view method,
                                                    std::string_view list, Uuid user_id) {
  const std::string path = "v1/me/" + std::string(list) + "/" + user_id.to_string();
  auto calling = core::chat_authorized_call<void>(client.session(), method, path);
  co_return co_await std::move(calling);
}

// One of the two lists: where a change goes, how the list is reloaded, what a failed reload logs.
struct ListChange {
  std::string_view list;
  Refresh refresh;
  std::string_view reload_failure;
};

// The function pointer lets change_list reload a list without knowing which one it is. Path and
// reload must belong to the same list, or a change would leave the held copy stale.
const ListChange contacts_change{"contacts", &safety_refresh_contacts,
                                 "could not refresh the contacts"};
const ListChange blocks_change{"blocks", &safety_refresh_blocks,
                               "could not refresh the blocked list"};

// The change stands on the server once it is accepted: only its own failure fails it.
asio::awaitable<core::CoreResult<void>> change_list(CoreClient& client, std::string_view method,
                                                    const ListChange& change, Uuid user_id,
                                                    bool forget_requests) {
  auto sending = send_change(client, method, change.list, user_id);
  auto sent = co_await std::move(sending);
  // A refused change ends here, so neither the chats nor the held list are touched.
  if (!sent) co_return sent;
  if (forget_requests) {
    auto forgetting = safety_forget_requests_from(client, user_id);
    co_await std::move(forgetting);
  }
  auto reloading = change.refresh(client);
  const core::CoreResult<void> reloaded = co_await std::move(reloading);
  // This is a log line only: an error returned here would tell the caller that a change already
  // made had failed.
  if (!reloaded) {
    core::log::info("chat", change.reload_failure, {{"code", core::err_code(reloaded.error())}});
  }
  co_return core::CoreResult<void>{};
}

template <class Entry>
std::optional<std::string> list_json(CoreClient& client,
                                     std::optional<std::vector<Entry>> AccountListsState::*list) {
  // The list is copied inside the state access and written after it. The optional tells "not
  // loaded" from "empty": an empty vector is still written, as an array without entries.
  std::optional<std::vector<Entry>> held =
      client.chat().with([&](const ChatState& state) { return state.account_lists.*list; });
  if (!held) return std::nullopt;
  core::json::Writer writer;
  core::json::write_json(writer, *held);
  return writer.take();
}

}  // namespace

asio::awaitable<core::CoreResult<void>> people_add_contact(CoreClient& client, Uuid user_id) {
  auto changing = change_list(client, "PUT", contacts_change, user_id, false);
  co_return co_await std::move(changing);
}

asio::awaitable<core::CoreResult<void>> people_remove_contact(CoreClient& client, Uuid user_id) {
  auto changing = change_list(client, "DELETE", contacts_change, user_id, false);
  co_return co_await std::move(changing);
}

asio::awaitable<core::CoreResult<void>> people_block(CoreClient& client, Uuid user_id) {
  // Blocking is the one change that passes true, so it also drops the chats whose request this
  // person made.
  auto changing = change_list(client, "PUT", blocks_change, user_id, true);
  co_return co_await std::move(changing);
}

asio::awaitable<core::CoreResult<void>> people_unblock(CoreClient& client, Uuid user_id) {
  auto changing = change_list(client, "DELETE", blocks_change, user_id, false);
  co_return co_await std::move(changing);
}

asio::awaitable<void> safety_forget_requests_from(CoreClient& client, Uuid user_id) {
  // The ids are gathered first because forgetting has to be awaited, which the state callback
  // cannot do, and the list may change between two steps.
  const std::vector<Uuid> requested = client.chat().with([&](const ChatState& state) {
    std::vector<Uuid> ids;
    // Rows requested by the signed-in person carry that person's id in by_user_id, so without this
    // exit their own id would match them.
    if (state.me_id == user_id) return ids;
    for (const auto& [id, row] : state.list.conversations) {
      if (row.request && row.request->by_user_id == user_id) ids.push_back(id);
    }
    return ids;
  });
  for (const Uuid& id : requested) {
    auto forgetting = chat_forget_conversation(client, id);
    co_await std::move(forgetting);
  }
}

std::optional<std::string> people_contacts_json(CoreClient& client) {
  return list_json(client, &AccountListsState::contacts);
}

std::optional<std::string> people_blocks_json(CoreClient& client) {
  return list_json(client, &AccountListsState::blocks);
}

}  // namespace zelto::chat
