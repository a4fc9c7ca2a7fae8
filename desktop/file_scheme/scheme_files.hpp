#pragma once
// Where the bytes of each kind of local-file URL come from. Each kind's procedure answers the
// file to serve (held in memory, or read chunk by chunk from a file) or the error whose code
// chooses the answer's status. Runs inside the request's task; file reads go to the runtime's
// pool for blocking work, and no lock is held across a read or a request.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/runtime/runtime.hpp"
#include "desktop/file_scheme/scheme_state.hpp"
#include "desktop/file_scheme_rules/file_target.hpp"
#include "desktop/files/staging.hpp"
#include "desktop/registry/ready_core.hpp"

namespace zelto::desktop {

struct MemoryFile {
  std::string content_type;
  std::shared_ptr<const std::string> bytes;
};

// Exactly `length` bytes from `offset`, or the file's read error. Blocks.
using ChunkReader =
    std::function<core::CoreResult<std::string>(std::uint64_t offset, std::uint64_t length)>;

// A file too large to hold, served a chunk at a time.
struct StreamFile {
  std::string content_type;
  std::uint64_t size = 0;
  ChunkReader read;
};

using SchemeFile = std::variant<MemoryFile, StreamFile>;

// What one request reaches; `core` and `staging` stay alive for the request's task.
struct SchemeContext {
  core::Runtime& runtime;
  std::shared_ptr<const Core> core_holder;
  const ReadyCore& core;
  std::shared_ptr<Staging> staging;  // null: nothing is staged
  FileSchemeState& state;
};

// Kind s: a staged file; a playable video streams, any other type is held within its cap.
boost::asio::awaitable<core::CoreResult<SchemeFile>> scheme_staged_file(SchemeContext& context,
                                                                        core::Uuid token);
// Kind p: the file at `index` of a message whose files are still being sent.
boost::asio::awaitable<core::CoreResult<SchemeFile>> scheme_pending_file(SchemeContext& context,
                                                                         core::Uuid client_msg_id,
                                                                         std::uint64_t index);
// Kind v: the complete cached file of a video attachment, streamed.
boost::asio::awaitable<core::CoreResult<SchemeFile>> scheme_cached_video(SchemeContext& context,
                                                                         core::Uuid attachment);
// Kind a: the whole bytes of an attachment the page shows inline, held in the core's memory
// once fetched.
boost::asio::awaitable<core::CoreResult<SchemeFile>> scheme_attachment_file(SchemeContext& context,
                                                                            core::Uuid attachment);
// Kinds k, j and w: a sticker's file, as it is or prepared for the page's players; kinds J and W:
// the same of a sticker sent as an attachment.
boost::asio::awaitable<core::CoreResult<SchemeFile>> scheme_sticker_file(SchemeContext& context,
                                                                         FileKind kind,
                                                                         core::Uuid id);
// Kinds t, g and l: a picture of the server's, kept in memory once fetched.
boost::asio::awaitable<core::CoreResult<SchemeFile>> scheme_remote_image(SchemeContext& context,
                                                                         FileKind kind,
                                                                         core::Uuid id);

}  // namespace zelto::desktop
