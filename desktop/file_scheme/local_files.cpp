// Kinds s and p: files on this device that are not in the cache, read from their source on
// every request.

#include <optional>
#include <utility>
#include <variant>

#include "core/base/error_codes.hpp"
#include "core/chat/files/inline_type.hpp"
#include "core/transfer/source_file_ops.hpp"
#include "desktop/file_scheme/scheme_files.hpp"
#include "desktop/files/content_types.hpp"

namespace zelto::desktop {
namespace {

namespace codes = core::codes;

// Staged bytes are read in place; a staged path through the file operations of uploads.
ChunkReader staged_reader(StagedSource source) {
  return [source = std::move(source)](std::uint64_t offset,
                                      std::uint64_t length) -> core::CoreResult<std::string> {
    if (const auto* bytes = std::get_if<StagedBytes>(&source)) {
      const std::uint64_t size = *bytes ? (*bytes)->size() : 0;
      // Subtracting after the offset check avoids a sum that could overflow. With 10 bytes, offset
      // 8 and length 3, only 2 bytes remain, so the read fails as file_changed; length 2 succeeds.
      if (offset > size || length > size - offset)
        return core::fail(core::CoreError::api_local(codes::file_changed));
      const auto* start = (*bytes)->data() + offset;
      // The piece is copied out, so the result doesn't depend on the staged bytes living on.
      return std::string(reinterpret_cast<const char*>(start), static_cast<std::size_t>(length));
    }
    return core::transfer_read_chunk(source, offset, length);
  };
}

// Pending uploads carry the core's own source type, which the chunk function takes directly, so no
// case for staged bytes is needed here.
ChunkReader upload_reader(core::StagedSource source) {
  return [source = std::move(source)](std::uint64_t offset, std::uint64_t length) {
    return core::transfer_read_chunk(source, offset, length);
  };
}

// The whole file within the inline cap of its type.
boost::asio::awaitable<core::CoreResult<SchemeFile>> read_inline(SchemeContext& context,
                                                                 std::string content_type,
                                                                 std::uint64_t size,
                                                                 ChunkReader read) {
  // The size given by the caller is checked before anything is read, so a file over the cap costs
  // no disk access. A type without a cap can't be shown inline and is refused the same way.
  const auto cap = chat::files_inline_type(content_type);
  if (!cap || size > *cap) co_return core::fail(core::CoreError::api_local(codes::file_not_inline));
  // Reading may block, so it runs on the blocking pool; the job owns the reader and needs nothing
  // from this coroutine's frame.
  auto job = [read = std::move(read), size] { return read(0, size); };
  core::CoreResult<std::string> bytes = co_await context.runtime.run_blocking(std::move(job));
  if (!bytes) co_return core::fail(std::move(bytes).error());
  co_return MemoryFile{std::move(content_type),
                       std::make_shared<const std::string>(std::move(bytes).value())};
}

}  // namespace

// Looks up the token, then picks the shape by type: a playable video is streamed in pieces, and
// anything else is read whole within its cap. A missing staging area and an unknown token both end
// as file_not_staged.
boost::asio::awaitable<core::CoreResult<SchemeFile>> scheme_staged_file(SchemeContext& context,
                                                                        core::Uuid token) {
  std::optional<StagedEntry> entry;
  if (context.staging) entry = context.staging->get(token);
  if (!entry) co_return core::fail(core::CoreError::api_local(codes::file_not_staged));
  std::string content_type = files_content_type_for_name(entry->name);
  // Staged videos have no inline cap: they are never held whole.
  if (auto video = files_playable_video_type(content_type)) {
    // The reader takes over the source, so it no longer depends on the local entry and can be run
    // after this coroutine has ended.
    co_return StreamFile{std::move(*video), entry->size, staged_reader(std::move(entry->source))};
  }
  auto reading = read_inline(context, std::move(content_type), entry->size,
                             staged_reader(std::move(entry->source)));
  co_return co_await std::move(reading);
}

// Finds one file of an unsent message by the message's client id and its position in the upload
// list. Videos get no special case here, so unlike staged ones they are read whole and held to the
// inline cap.
boost::asio::awaitable<core::CoreResult<SchemeFile>> scheme_pending_file(SchemeContext& context,
                                                                         core::Uuid client_msg_id,
                                                                         std::uint64_t index) {
  // Holds just what the read needs, copied out of the chat state so that the file is read after
  // `with` has returned.
  struct Pending {
    std::string content_type;
    std::uint64_t size = 0;
    core::StagedSource source;
  };
  auto copy = [&client_msg_id, index](chat::ChatState& state) -> std::optional<Pending> {
    const chat::MessageUploads* record = state.outbox.uploads_of(client_msg_id);
    // The index comes from the request and must be checked: with two uploads, 0 and 1 are valid
    // and 2 gives nullopt, which is answered like an unknown message.
    if (record == nullptr || index >= record->uploads.size()) return std::nullopt;
    const core::CheckedFile& file = record->uploads[index].file;
    return Pending{file.content_type, file.size, file.source};
  };
  std::optional<Pending> pending = context.core.client->chat().with(copy);
  if (!pending) co_return core::fail(core::CoreError::api_local(codes::file_not_found));
  auto reading = read_inline(context, std::move(pending->content_type), pending->size,
                             upload_reader(std::move(pending->source)));
  co_return co_await std::move(reading);
}

}  // namespace zelto::desktop
