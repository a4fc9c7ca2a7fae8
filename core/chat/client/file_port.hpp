#pragma once
// What the chat code hands on to the file transfers and the in-memory file caches, which sit in
// a chat library above the code that calls them (`FileTransfers` in core/chat/files/).

#include <boost/asio/awaitable.hpp>
#include <vector>

#include "core/chat/client/chat_state.hpp"

namespace zelto::chat {

class CoreClient;

class FilePort {
 public:
  virtual ~FilePort() = default;

  // Called under the core lock: must not block.
  virtual void stop_download(CoreClient& client, const Uuid& attachment_id) = 0;
  // Called under the core lock (`state` is what it guards): must not block.
  virtual void start_upload_task(CoreClient& client, ChatState& state,
                                 const Uuid& client_msg_id) = 0;
  // Sends the chat's outgoing messages whose files are all on the server.
  virtual boost::asio::awaitable<void> send_ready(CoreClient& client, Uuid conversation_id) = 0;
  // Stops the uploads of one outgoing message. Called under the core lock (`state` is what it
  // guards): must not block.
  virtual void cancel_uploads(CoreClient& client, ChatState& state, const Uuid& client_msg_id) = 0;
  // Drops these attachments' bytes from the in-memory file caches.
  virtual void drop_file_bytes(const UuidSet& attachment_ids) = 0;
  // The attachments downloading now, whose partial files the cache's trimming must spare.
  virtual std::vector<Uuid> running_downloads() const = 0;
  // Nobody is signed in: every running download is aborted, and the in-memory file bytes are
  // emptied, so nothing the previous account fetched reaches the next one.
  virtual void stop_all_downloads() = 0;
  virtual void empty_file_bytes() = 0;
};

}  // namespace zelto::chat
