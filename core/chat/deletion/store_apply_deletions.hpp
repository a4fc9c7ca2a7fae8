#pragma once
// Deletions leave this computer: the stored history of the signed-in account ("state.db") is
// emptied in one transaction, and the downloaded files of the attachments go from the memory
// caches and the file cache. The stored history opens with the session's own account key, so
// a deletion reaches the disk whether or not the end-to-end engine was opened in this run.

#include <boost/asio/awaitable.hpp>

#include "core/chat/client/core_client.hpp"
#include "core/store/stored_deletions.hpp"

namespace zelto::chat {

// Never fails: a history that could not be changed is logged ("messages deleted for me stayed
// on this computer", "a cleared chat's messages stayed on this computer") and the files are
// still removed. With no account open the history is left alone.
boost::asio::awaitable<void> store_apply_deletions(CoreClient& client, UuidSet attachments,
                                                   Uuid conversation_id, core::DeletionScope scope);

// Removes the decrypted copies of the files the emptied bodies name from the account's
// "e2e-files" folder. A body that does not read names none; a copy that cannot be removed is
// logged and the others are still tried.
void deleted_bodies_remove_files(CoreClient& client, const Uuid& user,
                                 const core::StoredBodies& bodies);

}  // namespace zelto::chat
