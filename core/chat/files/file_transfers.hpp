#pragma once
// The file transfers as the chat code reaches them: the uploads of outgoing messages and the
// posting of those whose files are on the server, the downloads and the in-memory file caches.

#include <memory>

#include "core/chat/client/file_port.hpp"
#include "core/chat/files/file_memory.hpp"

namespace zelto::chat {

class FileTransfers final : public FilePort {
 public:
  explicit FileTransfers(std::shared_ptr<FileMemory> memory = std::make_shared<FileMemory>())
      : memory_(std::move(memory)) {}

  const std::shared_ptr<FileMemory>& memory() const { return memory_; }

  void stop_download(CoreClient& client, const Uuid& attachment_id) override;
  void start_upload_task(CoreClient& client, ChatState& state, const Uuid& client_msg_id) override;
  boost::asio::awaitable<void> send_ready(CoreClient& client, Uuid conversation_id) override;
  void cancel_uploads(CoreClient& client, ChatState& state, const Uuid& client_msg_id) override;
  void drop_file_bytes(const UuidSet& attachment_ids) override;
  std::vector<Uuid> running_downloads() const override { return memory_->downloads.ids(); }
  void stop_all_downloads() override { memory_->downloads.cancel_all(); }
  void empty_file_bytes() override;

 private:
  std::shared_ptr<FileMemory> memory_;
};

}  // namespace zelto::chat
