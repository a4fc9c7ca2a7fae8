/*
 * Compares content types without their parameters and turns arbitrary bytes into well-formed
 * UTF-8.
 */
#include "core/chat/stickers/sticker_text.hpp"

#include "base/ascii_case.hpp"
#include "base/utf8_valid.hpp"
#include "core/base/text_trim.hpp"

namespace zelto::chat {

bool sticker_type_is(std::string_view content_type, std::string_view type) {
  // Without a ";" `find` gives npos and the whole string is kept.
  const std::string_view bare =
      core::trim_white_space(content_type.substr(0, content_type.find(';')));
  return base::ascii_iequals(bare, type);
}

std::string utf8_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t position = 0;
  while (position < bytes.size()) {
    const base::Utf8Sequence sequence = base::utf8_decode_at(bytes, position);
    if (sequence.length == 0) {
      // Only one byte is passed over, so decoding is tried again at the next one: a cut sequence
      // E2 82 gives two replacement characters. Each takes three bytes, so the text can outgrow
      // the reserve.
      text.append("\xEF\xBF\xBD");
      ++position;
    } else {
      text.append(bytes.substr(position, sequence.length));
      position += sequence.length;
    }
  }
  return text;
}

}  // namespace zelto::chat
