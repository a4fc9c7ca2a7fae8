/*
 * Turns a plain request into a plain answer without using WebKit types. files_scheme_answer checks
 * the method, the target, the core and the kind, then kind_file picks the source that can supply
 * the file. What comes back is either bytes in memory, answered whole or in part by memory_answer,
 * or a reader, from which stream_answer fetches one chunk. Refusals along the way become empty
 * responses that carry only a status.
 */
#include "desktop/file_scheme/scheme_answer.hpp"

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "core/base/log.hpp"
#include "desktop/file_scheme/scheme_files.hpp"
#include "desktop/file_scheme_rules/byte_range.hpp"
#include "desktop/file_scheme_rules/file_access.hpp"
#include "desktop/file_scheme_rules/file_target.hpp"

namespace zelto::desktop {
namespace {

constexpr std::string_view log_target = "zelto::desktop::file_scheme";

// A header that is not plain text counts as missing.
std::optional<std::string> readable(std::optional<std::string> header) {
  if (header && !header_value_valid(*header)) return std::nullopt;
  return header;
}

// Without a range the whole file is sent, with a usable one only that part, and otherwise the size
// is reported as unsatisfiable. For a file of 1000 bytes, "bytes=0-99" asks for the first 100.
// Null bytes count as size 0.
FileAnswer memory_answer(FileKind kind, MemoryFile file, const std::optional<std::string>& range,
                         std::optional<std::string> origin) {
  origin = files_memory_origin(kind, file.content_type, std::move(origin));
  const std::uint64_t size = file.bytes ? file.bytes->size() : 0;
  RangeOutcome asked = files_range_parse(range, size);
  if (std::holds_alternative<NoRange>(asked)) {
    return files_answer_whole(std::move(file.bytes), file.content_type, origin);
  }
  if (const auto* bytes = std::get_if<ByteRange>(&asked)) {
    return files_answer_partial(std::move(file.bytes), *bytes, file.content_type, origin);
  }
  return files_answer_unsatisfiable(size);
}

// Always 206, also without a Range header: the media element asks for the rest itself.
boost::asio::awaitable<FileAnswer> stream_answer(core::Runtime& runtime, StreamFile file,
                                                 const std::optional<std::string>& range,
                                                 std::optional<std::string> origin) {
  // A missing header is read as "bytes=0-", the whole file from its first byte. Any outcome other
  // than a byte range is answered as unsatisfiable, whereas memory_answer sends the whole file for
  // NoRange.
  RangeOutcome asked = files_range_parse(range.value_or("bytes=0-"), file.size);
  const auto* bytes = std::get_if<ByteRange>(&asked);
  if (bytes == nullptr) co_return files_answer_unsatisfiable(file.size);
  const std::uint64_t start = bytes->start;
  // The chunk may end before the requested range does, so the length comes from
  // files_stream_length and not from the range alone.
  const std::uint64_t length = files_stream_length(start, bytes->end);
  // Only the reader is moved out of `file`; its size and type are still needed for the answer.
  auto job = [read = std::move(file.read), start, length] { return read(start, length); };
  core::CoreResult<std::string> chunk = co_await runtime.run_blocking(std::move(job));
  // The file was found earlier but can't be read now, for example because it was deleted in
  // between. The reader's own error code is not passed on.
  if (!chunk) co_return files_empty_response(404);
  co_return files_answer_chunk(std::move(chunk).value(), start, file.size, file.content_type,
                               origin);
}

// A plain function, not a coroutine: it returns the chosen source's awaitable, which the caller
// must await while `context` is still alive.
boost::asio::awaitable<core::CoreResult<SchemeFile>> kind_file(SchemeContext& context,
                                                               FileKind kind,
                                                               const FileTargetText& target) {
  switch (kind) {
    case FileKind::staged:
      return scheme_staged_file(context, target.id);
    case FileKind::pending:
      return scheme_pending_file(context, target.id, target.index);
    case FileKind::video:
      return scheme_cached_video(context, target.id);
    case FileKind::attachment:
      return scheme_attachment_file(context, target.id);
    case FileKind::thumbnail:
    case FileKind::photo:
    case FileKind::link_preview:
      return scheme_remote_image(context, kind, target.id);
    case FileKind::sticker:
    case FileKind::sticker_lottie:
    case FileKind::sticker_frames:
    case FileKind::attachment_lottie:
    case FileKind::attachment_frames:
      return scheme_sticker_file(context, kind, target.id);
  }
  // Reached only by a value outside the listed kinds. The switch has no default, so compilers that
  // check enum switches can point out a kind added later.
  return scheme_remote_image(context, kind, target.id);
}

}  // namespace

boost::asio::awaitable<FileAnswer> files_scheme_answer(const SharedStates& states,
                                                       core::Runtime& runtime,
                                                       FileSchemeState& state,
                                                       FileSchemeRequest request) {
  // The method and path are checked first because they need no core. A malformed request therefore
  // gets 405 or 404 even while the core is not ready, which would give 503.
  if (request.method != "GET") co_return files_empty_response(405);
  std::optional<FileTargetText> target = files_parse_target(request.path);
  if (!target) co_return files_empty_response(404);
  // This shared pointer keeps the core alive across every co_await below, since the context refers
  // to the ready part inside it.
  std::shared_ptr<const Core> core = states.core();
  if (!core || core->ready() == nullptr) co_return files_empty_response(503);
  // Text that fails the header check is dropped, so a garbled Range acts as if none was sent and a
  // garbled Origin is judged as missing.
  const std::optional<std::string> range = readable(std::move(request.range));
  const std::optional<std::string> origin_header = readable(std::move(request.origin));
  std::optional<std::string> origin = files_origin_allowed(origin_header);
  const std::optional<FileKind> kind = files_kind_of(target->kind);
  if (!kind) co_return files_empty_response(404);

  SchemeContext context{runtime, core, *core->ready(), states.staging(), state};
  auto finding = kind_file(context, *kind, *target);
  core::CoreResult<SchemeFile> file = co_await std::move(finding);
  if (!file) {
    core::log::debug(log_target, "local file refused", {{"code", core::err_code(file.error())}});
    // The status depends on the kind as well as the error code, so one code may map to different
    // statuses.
    co_return files_empty_response(files_status_for_code(core::err_code(file.error()), *kind));
  }
  if (auto* memory = std::get_if<MemoryFile>(&*file)) {
    co_return memory_answer(*kind, std::move(*memory), range, std::move(origin));
  }
  // Whatever is not a MemoryFile is taken to be a StreamFile. With another alternative std::get
  // would throw, which answer_task turns into a 500.
  auto streaming =
      stream_answer(runtime, std::get<StreamFile>(std::move(*file)), range, std::move(origin));
  co_return co_await std::move(streaming);
}

}  // namespace zelto::desktop
