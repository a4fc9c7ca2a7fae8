#pragma once
// The answers of the local-file scheme: a status, headers in a fixed order and a body. Every
// answer with a body carries the protective headers; a failure is a bare status.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "desktop/file_scheme_rules/byte_range.hpp"

namespace zelto::desktop {

// The most one answer of a streamed file carries.
inline constexpr std::uint64_t files_stream_chunk = 4'194'304;  // 4 MiB

// A view into shared bytes, so a range of a cached picture is answered without a copy.
struct FileBody {
  std::shared_ptr<const std::string> bytes;
  std::size_t offset = 0;
  std::size_t length = 0;

  std::string_view view() const {
    return bytes ? std::string_view(*bytes).substr(offset, length) : std::string_view();
  }
};

struct FileAnswer {
  std::uint16_t status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  FileBody body;
};

// Visible ASCII and tab only: the one form a header value may take here, sent or read.
bool header_value_valid(std::string_view value);

// Status only: no header, no body.
FileAnswer files_empty_response(std::uint16_t status);

// Status 200 with, in order: Access-Control-Allow-Origin and Vary (with an origin only),
// Content-Type, X-Content-Type-Options, Cache-Control, Accept-Ranges, Content-Security-Policy.
// None when a value holds a byte outside visible ASCII and tab.
std::optional<FileAnswer> files_response_headers(const std::optional<std::string>& origin,
                                                 std::string_view content_type);

// The builders answer 500 with nothing else when the headers cannot be built.
FileAnswer files_answer_whole(std::shared_ptr<const std::string> bytes,
                              std::string_view content_type,
                              const std::optional<std::string>& origin);
// `range` lies within `bytes`.
FileAnswer files_answer_partial(std::shared_ptr<const std::string> bytes, ByteRange range,
                                std::string_view content_type,
                                const std::optional<std::string>& origin);
// Bytes read at `start` of a file of `size` bytes.
FileAnswer files_answer_chunk(std::string read_bytes, std::uint64_t start, std::uint64_t size,
                              std::string_view content_type,
                              const std::optional<std::string>& origin);
// 416 whose only header is Content-Range "bytes */size".
FileAnswer files_answer_unsatisfiable(std::uint64_t size);

// How many bytes a chunk answer of the range covers: at most files_stream_chunk.
std::uint64_t files_stream_length(std::uint64_t start, std::uint64_t end);

}  // namespace zelto::desktop
