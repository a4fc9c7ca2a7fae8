#pragma once
// Changing the chat folders on the server. Every write names the version of the folders the
// client last saw (If-Match); a stale one is refused with 412 and the current folders, which are
// shown at once, a reorder is rebased on them, and the write is tried once more.

#include <boost/asio/awaitable.hpp>
#include <variant>
#include <vector>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/folders/folder_input.hpp"

namespace zelto::chat {

struct FolderCreate {
  FolderInput def;
};
struct FolderUpdate {
  Uuid id;
  FolderInput def;
};
struct FolderDelete {
  Uuid id;
};
struct FolderReorder {
  std::vector<Uuid> ids;
};
using FolderWrite = std::variant<FolderCreate, FolderUpdate, FolderDelete, FolderReorder>;

// `requested` rebased on `current`: the requested ids that name a folder of it, in the requested
// order (twice when requested twice), then its other folders in its order.
std::vector<Uuid> folders_rebase_order(const std::vector<Uuid>& requested,
                                       const FolderList& current);

// Loads the folders first when none are held. Any 2xx answer is success (its body is not
// read); the folders are then reloaded, and a failed reload is only logged, since the server
// has the change. Two conflicts fail with "folders.changed".
boost::asio::awaitable<core::CoreResult<void>> folders_write(CoreClient& client, FolderWrite write);

// The folders reloaded after the server took a change: a failure is logged, not answered.
boost::asio::awaitable<void> folders_reload_after_change(CoreClient& client);

}  // namespace zelto::chat
