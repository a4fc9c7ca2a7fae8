#pragma once
// Loading the user's chat folders from the server into the chat state. A list replaces the held
// one only when its version is not older, so a slow answer never undoes a newer list.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/folder_list.hpp"

namespace zelto::chat {

class CoreClient;

// GET v1/me/folders through the authorised call, then `folders_store`. Logs nothing.
boost::asio::awaitable<core::CoreResult<void>> folders_load(CoreClient& client);

// Under the core lock: keeps `list` and emits `folders` when no list is held or the held one's
// version is at most the new one's; otherwise drops it.
void folders_store(CoreClient& client, FolderList list);

}  // namespace zelto::chat
