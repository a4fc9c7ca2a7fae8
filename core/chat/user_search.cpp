/*
 * Turns a typed search text into an authorized GET for users, and writes found users back out as
 * JSON. users_search passes the text through trim_white_space first; the list it returns is what
 * users_search_answer_json takes.
 */
#include "core/chat/user_search.hpp"

#include <utility>

#include "core/form_urlencoded.hpp"
#include "core/json_writer.hpp"
#include "core/pages.hpp"
#include "core/session_restore.hpp"
#include "core/utf8_valid.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// The White_Space property of Unicode.
bool is_white_space(char32_t cp) {
  // U+200B lies just past the 0x2000 to 0x200A range, so a zero-width space counts as text.
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  // A begin equal to text.size() means no text seen yet, since pos stays below it. For " ab "
  // begin ends as 1 and end as 3, which gives "ab".
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const core::Utf8Sequence sequence = core::utf8_decode_at(text, pos);
    // A byte that does not decode is kept as one byte of text; the length of 1 also moves pos on,
    // so the loop ends.
    const std::size_t length = sequence.length == 0 ? 1 : sequence.length;
    if (sequence.length == 0 || !is_white_space(sequence.code_point)) {
      if (begin == text.size()) begin = pos;
      end = pos + length;
    }
    pos += length;
  }
  // Reached with begin past end when the text is empty or all white space.
  if (begin >= end) return {};
  return text.substr(begin, end - begin);
}

asio::awaitable<core::CoreResult<std::vector<core::User>>> users_search(CoreClient& client,
                                                                        std::string query) {
  const core::QueryPairs pairs{{"q", std::string(trim_white_space(query))},
                               {"limit", std::to_string(user_search_limit)}};
  const std::string path = "v1/users?" + core::form_urlencode(pairs);
  auto answer =
      co_await core::chat_authorized_call<core::Items<core::User>>(client.session(), "GET", path);
  if (!answer) co_return fail(std::move(answer).error());
  co_return std::move(answer).value().items;
}

std::string users_search_answer_json(const std::vector<core::User>& users) {
  core::json::Writer writer;
  core::json::write_json(writer, users);
  return writer.take();
}

#pragma GCC diagnostic pop

}  // namespace zelto::chat
