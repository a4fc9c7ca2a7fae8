/*
 * Catches up on chats one after another, reading each chat's changes page by page from the
 * revision given in the work list. Each page is applied in full before the next is asked for, so a
 * failed request leaves the earlier pages applied.
 */
#include "core/chat/deletion/changes_task.hpp"

#include <string>
#include <utility>

#include "core/base/log.hpp"
#include "core/chat/apply/apply_message_changes.hpp"
#include "core/chat/client/loaded_message.hpp"
#include "core/chat/deletion/hidden_apply.hpp"
#include "core/chat/deletion/message_changes.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

constexpr std::string_view log_target = "chat::deletion";

// Keeps only messages the chat state holds now; the check runs anew for each page, as loading may
// change between requests.
std::vector<core::Message> loaded_ones(CoreClient& client, std::vector<core::Message> items) {
  return client.chat().with([&](const ChatState& state) {
    std::erase_if(items, [&](const core::Message& message) {
      return chat_find_loaded_message(state, message.id) == nullptr;
    });
    // `items` is captured by reference, so without the move the return would copy the list.
    return std::move(items);
  });
}

asio::awaitable<void> read_chat(CoreClient& client, const RevisionChange& chat) {
  const std::string path = "v1/conversations/" + chat.conversation_id.to_string() + "/changes";
  std::int64_t after_rev = chat.previous_rev;
  // At 100 changes a page, 20 requests cover at most 2000 changes of one chat.
  for (int request = 1; request <= changes_requests_per_chat; ++request) {
    // Named: the call keeps a view of the path until it is awaited.
    const std::string target = path + "?after_rev=" + std::to_string(after_rev) +
                               "&limit=" + std::to_string(changes_page_limit);
    auto calling = core::chat_authorized_call<MessageChanges>(client.session(), "GET", target);
    auto page = co_await std::move(calling);
    if (!page) {
      core::log::info(log_target, "could not read a chat's changes",
                      {{"code", core::err_code(page.error())}});
      co_return;
    }
    for (core::Message& message : loaded_ones(client, std::move(page->items))) {
      auto applying = chat_apply_changed_message(client, std::move(message), UnreadRefresh::never);
      co_await std::move(applying);
    }
    auto hiding = chat_apply_hidden(client, chat.conversation_id, std::move(page->hidden_ids));
    co_await std::move(hiding);
    // The next request must start further on: if `last_rev` is still 50 after asking from 50, the
    // same page would come again, even with `has_more` set.
    if (!page->has_more || page->last_rev <= after_rev) co_return;
    after_rev = page->last_rev;
  }
}

}  // namespace

asio::awaitable<void> chat_changes_task(std::shared_ptr<CoreClient> client,
                                        std::vector<RevisionChange> work) {
  // `read_chat` takes both arguments by reference; this coroutine's own `client` and `work` keep
  // them valid across each await.
  for (const RevisionChange& chat : work) {
    auto reading = read_chat(*client, chat);
    co_await std::move(reading);
  }
}

}  // namespace zelto::chat
