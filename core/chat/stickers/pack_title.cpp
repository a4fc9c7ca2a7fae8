/*
 * Cleans a title in one pass, trims the result, then counts its characters against the limit. Both
 * loops step over a malformed byte singly, so each one kept also counts as one character.
 */
#include "core/chat/stickers/pack_title.hpp"

#include "base/utf8_valid.hpp"
#include "core/base/error_codes.hpp"
#include "core/base/text_trim.hpp"

namespace zelto::chat {

namespace {

bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace

core::CoreResult<std::string> sticker_pack_title_check(std::string_view title) {
  std::string kept;
  kept.reserve(title.size());
  for (std::size_t pos = 0; pos < title.size();) {
    const base::Utf8Sequence sequence = base::utf8_decode_at(title, pos);
    // A byte that starts no well-formed sequence is no control character: it stays.
    const std::size_t length = sequence.length == 0 ? 1 : sequence.length;
    if (sequence.length == 0 || !is_control(sequence.code_point)) {
      kept.append(title.substr(pos, length));
    }
    pos += length;
  }
  // Trimming comes after the removal, which can expose white space: U+0007, a space and "Hi" give
  // "Hi".
  const std::string_view trimmed = core::trim_white_space(kept);
  // Counts sequences, not bytes: 64 four-byte emoji are 256 bytes and pass, 65 are refused.
  std::size_t chars = 0;
  for (std::size_t pos = 0; pos < trimmed.size(); ++chars) {
    const base::Utf8Sequence sequence = base::utf8_decode_at(trimmed, pos);
    pos += sequence.length == 0 ? 1 : sequence.length;
  }
  if (chars == 0 || chars > pack_title_max_chars) {
    return core::fail(core::CoreError::api_local(core::codes::sticker_pack_title_invalid));
  }
  // Copied out, since the view points into the local string.
  return std::string(trimmed);
}

}  // namespace zelto::chat
