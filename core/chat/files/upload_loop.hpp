#pragma once
// Puts the files of one outgoing message on the server: file after file, chunk after chunk,
// resuming where the server stands, re-synchronising after offset conflicts, creating anew an
// upload that vanished, waiting on rate limits and retrying passing failures, and reporting
// progress while the bytes go out. It keeps nothing: what survives a run (created uploads, done
// files) is in the message's uploads record, so a later run resumes.

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/files/send_kept_copies.hpp"

namespace zelto::chat {

// The largest PATCH body.
inline constexpr std::uint64_t upload_chunk_size = 8'388'608;

struct UploadDone {};
// Passing failures three times in one file: the upload goes on later.
struct UploadWait {};
// No session token, no uploads record or outbox entry, or the session ended.
struct UploadGone {};
struct UploadFailed {
  core::CoreError error;
};
using UploadOutcome = std::variant<UploadDone, UploadWait, UploadGone, UploadFailed>;

boost::asio::awaitable<UploadOutcome> files_upload_loop(CoreClient& client, Uuid client_msg_id);

// Under the core lock: the confirmed offset of the file at `index` as its sent_bytes.
void files_set_sent_bytes(CoreClient& client, const Uuid& client_msg_id, std::size_t index,
                          std::uint64_t sent);

// The source and attachment id of every file whose upload was created, in file order.
std::vector<SentSource> files_created_sources(const MessageUploads& record);

}  // namespace zelto::chat
