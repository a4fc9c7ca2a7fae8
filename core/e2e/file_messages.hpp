#pragma once
// Messages of files in encrypted chats seen through: the message shows at once as pending, what
// sending it needs waits in the port's table of encrypted sends, and a background task runs the
// encrypted send and turns its outcome into the timeline or the entry's failed state. A message
// the server took is never posted again, even when its stored copy cannot be read back.

#include <memory>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/client/send_options.hpp"
#include "core/e2e/encrypted_sends.hpp"
#include "core/transfer/checked_file.hpp"

namespace zelto::e2e {

// "e2e.not_allowed" for a send time or a thread, "client.wrong_state" when the outbox holds the
// client message id already; otherwise the entry is pending and its send started.
boost::asio::awaitable<core::CoreResult<void>> e2e_chat_send_files(
    chat::CoreClient& client, std::shared_ptr<E2eEngine> engine,
    std::shared_ptr<EncryptedSends> sends, core::Uuid conversation_id, core::Uuid client_msg_id,
    std::string caption, chat::SendOptions options, std::vector<core::CheckedFile> files);

// Starts the send of a waiting or failed encrypted file message again; nothing for a message
// this run did not start, a discarded one, or one being sent.
boost::asio::awaitable<void> e2e_chat_retry_files(chat::CoreClient& client,
                                                  std::shared_ptr<E2eEngine> engine,
                                                  std::shared_ptr<EncryptedSends> sends,
                                                  core::Uuid client_msg_id);

// The background send of one message; its outcome goes to the outbox and the timeline.
boost::asio::awaitable<void> e2e_file_send_task(std::shared_ptr<chat::CoreClient> client,
                                                std::shared_ptr<E2eEngine> engine,
                                                std::shared_ptr<EncryptedSends> sends,
                                                core::Uuid client_msg_id);

}  // namespace zelto::e2e
