// Kinds v and a: a video's complete file from the account's file cache (partial downloads are
// never served) or an encrypted chat's decrypted copy, and the whole bytes of an attachment the
// page shows inline.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "core/base/error_codes.hpp"
#include "core/chat/files/attachment_bytes.hpp"
#include "core/chat/files/file_download.hpp"
#include "core/records/attachment.hpp"
#include "core/session/authorized_call.hpp"
#include "core/store/file_cache.hpp"
#include "core/transfer/file_checks.hpp"
#include "core/transfer/source_file_ops.hpp"
#include "desktop/file_scheme/encrypted_files.hpp"
#include "desktop/file_scheme/scheme_files.hpp"
#include "desktop/files/content_types.hpp"

namespace zelto::desktop {
namespace {

namespace codes = core::codes;
namespace fs = std::filesystem;

// Wraps the path as a staged source, so a file in the cache is read by the same chunk function as
// a staged path. The reader owns its path and can be called after the coroutine that made it has
// ended.
ChunkReader file_reader(fs::path path) {
  return
      [source = core::StagedSource{std::move(path)}](std::uint64_t offset, std::uint64_t length) {
        return core::transfer_read_chunk(source, offset, length);
      };
}

// Where the cache is and whose folder to look in.
struct CacheFolder {
  // Held by value, so the blocking lookup can take a copy and depends on nothing in the context.
  core::FileCache cache;
  core::Uuid account;
};

// Has two separate failures: file_no_cache when the configuration yields no cache, and wrong_state
// when no account can be found. Both are settled before a lookup is tried.
boost::asio::awaitable<core::CoreResult<CacheFolder>> cache_folder(SchemeContext& context) {
  // The folder the downloads write into.
  auto cache = core::file_cache_from_config(context.core.client->config());
  if (!cache) co_return core::fail(core::CoreError::api_local(codes::file_no_cache));
  auto finding = chat::files_cache_account(*context.core.client);
  std::optional<core::Uuid> account = co_await std::move(finding);
  if (!account) co_return core::fail(core::CoreError::wrong_state());
  co_return CacheFolder{std::move(*cache), *account};
}

boost::asio::awaitable<core::CoreResult<core::Attachment>> attachment_record(SchemeContext& context,
                                                                             core::Uuid id) {
  // A named local that lives until the call has been awaited, so it stays valid even if the call
  // keeps only a reference to it.
  const std::string path = "v1/attachments/" + id.to_string();
  auto reading = core::chat_authorized_call<core::Attachment>(*context.core.session, "GET", path);
  co_return co_await std::move(reading);
}

boost::asio::awaitable<std::optional<fs::path>> cached_path(SchemeContext& context,
                                                            const CacheFolder& folder,
                                                            core::Uuid id, std::uint64_t size) {
  // The lookup runs on the blocking pool, so the job carries its own copies of the cache, account,
  // id and size.
  auto job = [cache = folder.cache, account = folder.account, id, size] {
    return core::cache_lookup(cache, account, id, size);
  };
  co_return co_await context.runtime.run_blocking(std::move(job));
}

// Gives a video's content type and size, from the scheme's state if noted there and otherwise from
// the server's attachment record. Only a success is noted, so an attachment that was not ready is
// asked about again on the next request.
boost::asio::awaitable<core::CoreResult<VideoFacts>> video_facts(SchemeContext& context,
                                                                 core::Uuid id) {
  if (auto known = context.state.video_facts(id)) co_return std::move(*known);
  auto reading = attachment_record(context, id);
  core::CoreResult<core::Attachment> record = co_await std::move(reading);
  if (!record) co_return core::fail(std::move(record).error());
  if (record->status != core::AttachmentStatus::ready) {
    co_return core::fail(core::CoreError::api_local(codes::file_not_ready));
  }
  // The declared type is used if it is a playable video type. If it is absent or not playable, the
  // guess from type and file name decides, and if that finds nothing the request fails as
  // file_not_inline.
  std::optional<std::string> type =
      record->content_type ? files_playable_video_type(*record->content_type) : std::nullopt;
  if (!type) type = content_type_guess(record->content_type, record->filename);
  if (!type) co_return core::fail(core::CoreError::api_local(codes::file_not_inline));
  // A negative size becomes 0, because casting it directly would wrap: -1 would turn into
  // 18446744073709551615.
  VideoFacts facts{std::move(*type),
                   record->size_bytes < 0 ? 0 : static_cast<std::uint64_t>(record->size_bytes)};
  context.state.note_video_facts(id, facts);
  co_return facts;
}

// An encrypted chat's video streams from its decrypted copy, typed by the copy's name.
core::CoreResult<SchemeFile> decrypted_video(fs::path copy) {
  std::optional<std::string> type =
      files_playable_video_type(core::files_content_type_for_name(copy.filename().string()));
  if (!type) return core::fail(core::CoreError::api_local(codes::file_not_inline));
  // With an error code, a copy that has vanished gives a failed result instead of an exception.
  // The size has to be ignored when the error is set, as it is then the largest possible value.
  std::error_code error;
  const std::uintmax_t size = fs::file_size(copy, error);
  if (error) return core::fail(core::CoreError::api_local(codes::file_not_found));
  // The path is moved last, after both the type and the size have been taken from it.
  return SchemeFile{StreamFile{std::move(*type), size, file_reader(std::move(copy))}};
}

}  // namespace

// Tries the encrypted chat's copy first and turns to the cache only when the fetch says the file
// is not an encrypted one. An encrypted video therefore needs neither the cache folder nor the
// server's attachment record. An error from the fetch ends the request and does not fall through
// to the cache.
boost::asio::awaitable<core::CoreResult<SchemeFile>> scheme_cached_video(SchemeContext& context,
                                                                         core::Uuid attachment) {
  auto fetching = e2e_chat_file_fetch(context.core, attachment);
  core::CoreResult<EncryptedCopy> encrypted = co_await std::move(fetching);
  if (!encrypted) co_return core::fail(std::move(encrypted).error());
  if (auto* copy = std::get_if<fs::path>(&*encrypted)) co_return decrypted_video(std::move(*copy));
  auto finding = cache_folder(context);
  core::CoreResult<CacheFolder> folder = co_await std::move(finding);
  if (!folder) co_return core::fail(std::move(folder).error());
  auto reading = video_facts(context, attachment);
  core::CoreResult<VideoFacts> facts = co_await std::move(reading);
  if (!facts) co_return core::fail(std::move(facts).error());
  // The lookup needs the size, so the facts must be known first, even for a file that is already
  // in the cache.
  auto looking = cached_path(context, *folder, attachment, facts->size);
  std::optional<fs::path> path = co_await std::move(looking);
  // Not downloaded yet: the page downloads it first, where its progress can be shown and stopped.
  if (!path) co_return core::fail(core::CoreError::api_local(codes::file_not_cached));
  // No bytes have been read yet. The reader runs later, once the requested range is known, and
  // facts->size becomes the total that the range is checked against.
  co_return StreamFile{std::move(facts->content_type), facts->size, file_reader(std::move(*path))};
}

// Unlike a video, an attachment comes back as one complete block in memory, so its ranges are cut
// from bytes already held.
boost::asio::awaitable<core::CoreResult<SchemeFile>> scheme_attachment_file(SchemeContext& context,
                                                                            core::Uuid attachment) {
  auto reading = chat::files_attachment_bytes(*context.core.client, context.core.files, attachment);
  core::CoreResult<chat::MediaBytes> media = co_await std::move(reading);
  if (!media) co_return core::fail(std::move(media).error());
  co_return MemoryFile{std::move(media->content_type), std::move(media->bytes)};
}

}  // namespace zelto::desktop
