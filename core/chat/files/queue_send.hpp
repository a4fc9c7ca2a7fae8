#pragma once
// Queues an outgoing message with files: the outbox entry shows at once as pending, and its
// files upload in the background before the message is posted.

#include <optional>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/client/send_options.hpp"
#include "core/chat/files/send_checks.hpp"
#include "core/transfer/checked_file.hpp"

namespace zelto::chat {

struct FilesMessage {
  Uuid conversation_id;
  Uuid client_msg_id;
  std::string caption;  // checked already
  SendOptions options;
  std::vector<core::CheckedFile> files;  // in the message's order
};

// A direct chat not encrypted yet is started first, and gets nothing uploaded when that fails. A
// chat that is encrypted hands its files to the engine, which encrypts them before anything is
// uploaded; one whose encryption cannot be told gets nothing uploaded (the failure that hid the
// answer). "client.wrong_state" when the outbox holds the client message id already.
boost::asio::awaitable<core::CoreResult<void>> files_queue_send(CoreClient& client,
                                                                FilesMessage message);

// One file or voice note: the caption (files only) and the file checked, then queued.
boost::asio::awaitable<core::CoreResult<void>> files_send_one(
    CoreClient& client, Uuid conversation_id, Uuid client_msg_id, FileToSend file,
    core::UploadKind kind, std::optional<std::uint32_t> duration_ms,
    std::optional<std::string> caption, SendOptions options);

}  // namespace zelto::chat
