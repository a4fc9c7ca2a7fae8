/*
 * Forwards the chat code's calls about files to the download, upload and posting functions, and to
 * the two media caches in the FileMemory shared through `memory_`.
 */
#include "core/chat/files/file_transfers.hpp"

#include "core/chat/files/file_download.hpp"
#include "core/chat/files/send_ready.hpp"
#include "core/chat/files/upload_task.hpp"

namespace zelto::chat {

void FileTransfers::stop_download(CoreClient&, const Uuid& attachment_id) {
  files_cancel_download(*memory_, attachment_id);
}

// The two caches are keyed alike by attachment id, one for the whole file and one for its
// thumbnail, so each id is removed from both; an id that a cache does not hold is passed over.
void FileTransfers::drop_file_bytes(const UuidSet& attachment_ids) {
  for (const Uuid& id : attachment_ids) {
    memory_->attachment_cache.remove(id);
    memory_->image_cache.remove(id);
  }
}

// Running downloads are left alone here; stopping them is a separate call.
void FileTransfers::empty_file_bytes() {
  memory_->attachment_cache.clear();
  memory_->image_cache.clear();
}

void FileTransfers::start_upload_task(CoreClient& client, ChatState& state,
                                      const Uuid& client_msg_id) {
  files_start_upload_task(client, state, client_msg_id);
}

boost::asio::awaitable<void> FileTransfers::send_ready(CoreClient& client, Uuid conversation_id) {
  auto sending = files_send_ready(client, conversation_id);
  co_await std::move(sending);
}

void FileTransfers::cancel_uploads(CoreClient& client, ChatState& state,
                                   const Uuid& client_msg_id) {
  files_cancel_uploads(client, state, client_msg_id);
}

}  // namespace zelto::chat
