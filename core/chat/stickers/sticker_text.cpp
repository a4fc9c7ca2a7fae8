#include "core/chat/stickers/sticker_text.hpp"

#include "core/base/text_trim.hpp"
#include "core/base/utf8_valid.hpp"

namespace zelto::chat {

bool sticker_type_is(std::string_view content_type, std::string_view type) {
  const std::string_view bare =
      core::trim_white_space(content_type.substr(0, content_type.find(';')));
  if (bare.size() != type.size()) return false;
  for (std::size_t i = 0; i < bare.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(bare[i]) != lower(type[i])) return false;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t position = 0;
  while (position < bytes.size()) {
    const core::Utf8Sequence sequence = core::utf8_decode_at(bytes, position);
    if (sequence.length == 0) {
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
