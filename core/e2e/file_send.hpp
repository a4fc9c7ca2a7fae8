#pragma once
// One attempt at sending one message of files into an encrypted chat: each file gets its own
// random key, is encrypted into a temporary file beside the decrypted copies and uploaded under a
// neutral name and type, its chunks going up while the rest is still being encrypted; the
// sender's plain copy is written meanwhile and put in place once the message is posted. The
// message's encrypted payload carries what a receiver needs to
// fetch and open them. A message the engine journaled already is posted again as journaled,
// without uploading anything. Temporary files always go; uploads of a message that will not be
// sent are deleted from the server.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/records/upload_limits.hpp"
#include "core/transfer/staged_source.hpp"

namespace zelto::e2e {

struct OutgoingFile {
  core::StagedSource source;  // the picked or staged file, or the sticker's bytes
  std::string name;           // its extension decides the type check and the copy's extension
  std::string mime;
  std::optional<std::uint64_t> duration_ms;  // voice notes
  bool voice = false;
};

struct EncryptedFilesMessage {
  core::Uuid conversation_id;
  core::Uuid client_msg_id;
  std::vector<OutgoingFile> files;  // in the message's order
  std::optional<std::string> caption;
  std::optional<core::Uuid> reply_to;
};

// The id of the local copy of the sent message, as the engine's send answers it. Fails with
// "e2e.not_allowed" (no file, more than 10, or a voice note among several), the limits' refusals
// ("file.empty", "file.too_large", "file.type_blocked", "voice.duration_invalid", and those of a
// file that cannot be read), "client.wrong_state" (no account's history open), "client.storage"
// (no folder for the files), "e2e.file", "e2e.cancelled" (the flag was raised before a file or
// before the post), an upload's or the post's own failure.
boost::asio::awaitable<core::CoreResult<core::Uuid>> e2e_file_send(
    std::shared_ptr<E2eEngine> engine, std::string_view token, core::UploadLimits limits,
    const EncryptedFilesMessage& message, std::shared_ptr<std::atomic<bool>> cancel);

}  // namespace zelto::e2e
