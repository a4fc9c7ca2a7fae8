/*
 * Fetches the folder list and hands it to the one function here that puts it into the chat state
 * and tells the page.
 */
#include "core/chat/folders/folders_load.hpp"

#include <utility>

#include "core/chat/client/core_client.hpp"
#include "core/chat/client/folder_list.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

asio::awaitable<core::CoreResult<void>> folders_load(CoreClient& client) {
  auto answer =
      co_await core::chat_authorized_call<FolderList>(client.session(), "GET", "v1/me/folders");
  if (!answer) co_return fail(std::move(answer).error());
  folders_store(client, std::move(answer).value());
  co_return core::CoreResult<void>{};
}

void folders_store(CoreClient& client, FolderList list) {
  client.chat().with([&](ChatState& state) {
    // An equal version still replaces the list and emits: with 7 held, 6 is dropped while 7 and 8
    // are stored.
    if (state.list.folders && state.list.folders->version > list.version) return;
    // Copied here because the event below takes the original by move.
    state.list.folders = list;
    chat_emit_client_event(client, events::Folders{std::move(list)});
  });
}

}  // namespace zelto::chat
