/*
 * Builds the answers that carry a body in the same steps: the common headers are made first, then
 * one helper sets the status, adds the range and length headers and attaches the body. When a
 * header value is refused, the helper drops the body and gives a bare 500. The empty and 416
 * answers do not take this path and carry none of the common headers.
 */
#include "desktop/file_scheme_rules/file_answer.hpp"

#include <algorithm>

namespace zelto::desktop {
namespace {

// Both offsets are inclusive, so the first 100 bytes of 250 read "bytes 0-99/250".
std::string content_range(std::uint64_t first, std::uint64_t last, std::uint64_t size) {
  return "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size);
}

// Takes the headers as an optional so that the builders need no check of their own. Content-Range,
// when given, comes before Content-Length.
FileAnswer with_body(std::optional<FileAnswer> answer, std::uint16_t status,
                     std::optional<std::string> range, FileBody body) {
  if (!answer) return files_empty_response(500);
  answer->status = status;
  if (range) answer->headers.emplace_back("Content-Range", std::move(*range));
  answer->headers.emplace_back("Content-Length", std::to_string(body.length));
  answer->body = std::move(body);
  return std::move(*answer);
}

}  // namespace

bool header_value_valid(std::string_view value) {
  // Bytes from 0x80 up fail whether char is signed (negative, below 0x20) or unsigned (above
  // 0x7e). CR and LF fail too, so a value cannot begin a second header line. An empty value
  // passes.
  return std::all_of(value.begin(), value.end(),
                     [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7e); });
}

FileAnswer files_empty_response(std::uint16_t status) { return FileAnswer{status, {}, {}}; }

std::optional<FileAnswer> files_response_headers(const std::optional<std::string>& origin,
                                                 std::string_view content_type) {
  if (!header_value_valid(content_type) || (origin && !header_value_valid(*origin))) {
    return std::nullopt;
  }
  FileAnswer answer;
  if (origin) {
    answer.headers.emplace_back("Access-Control-Allow-Origin", *origin);
    answer.headers.emplace_back("Vary", "Origin");
  }
  answer.headers.emplace_back("Content-Type", std::string(content_type));
  // Holds the browser to the type declared above instead of one it infers from the bytes.
  answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
  answer.headers.emplace_back("Cache-Control", "no-store");
  answer.headers.emplace_back("Accept-Ranges", "bytes");
  // Should the bytes be opened as a document, it runs no scripts and may load nothing.
  answer.headers.emplace_back("Content-Security-Policy", "sandbox; default-src 'none'");
  return answer;
}

FileAnswer files_answer_whole(std::shared_ptr<const std::string> bytes,
                              std::string_view content_type,
                              const std::optional<std::string>& origin) {
  // Taken before `bytes` is moved into the body, which leaves the pointer null. Null bytes count
  // as an empty file.
  const std::size_t length = bytes ? bytes->size() : 0;
  return with_body(files_response_headers(origin, content_type), 200, std::nullopt,
                   FileBody{std::move(bytes), 0, length});
}

// The body keeps the whole buffer and only marks a window in it: range 10 to 19 becomes offset 10,
// length 10.
FileAnswer files_answer_partial(std::shared_ptr<const std::string> bytes, ByteRange range,
                                std::string_view content_type,
                                const std::optional<std::string>& origin) {
  // Read ahead of the call, whose arguments are evaluated in no fixed order while one of them
  // moves `bytes` away.
  const std::uint64_t size = bytes ? bytes->size() : 0;
  return with_body(files_response_headers(origin, content_type), 206,
                   content_range(range.start, range.end, size),
                   FileBody{std::move(bytes), static_cast<std::size_t>(range.start),
                            static_cast<std::size_t>(range.end - range.start + 1)});
}

FileAnswer files_answer_chunk(std::string read_bytes, std::uint64_t start, std::uint64_t size,
                              std::string_view content_type,
                              const std::optional<std::string>& origin) {
  const std::uint64_t n = read_bytes.size();
  // An empty read at start 0 would wrap in start + n - 1, so the last offset stays at start.
  // Otherwise 50 bytes read at 100 end at 149.
  const std::uint64_t last = n == 0 ? start : start + n - 1;
  auto bytes = std::make_shared<const std::string>(std::move(read_bytes));
  return with_body(files_response_headers(origin, content_type), 206,
                   content_range(start, last, size),
                   FileBody{std::move(bytes), 0, static_cast<std::size_t>(n)});
}

FileAnswer files_answer_unsatisfiable(std::uint64_t size) {
  FileAnswer answer = files_empty_response(416);
  answer.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
  return answer;
}

std::uint64_t files_stream_length(std::uint64_t start, std::uint64_t end) {
  const std::uint64_t span = end - start;  // one less than the range's length
  // Comparing the span first keeps the + 1 from overflowing on a range from 0 to the 64-bit
  // maximum. 0 to 4194303 gives the full 4194304 bytes, 100 to 199 gives 100. `end` must not lie
  // before `start`, or the span wraps.
  return span >= files_stream_chunk ? files_stream_chunk : span + 1;
}

}  // namespace zelto::desktop
