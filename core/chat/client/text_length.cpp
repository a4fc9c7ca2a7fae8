/*
 * Both functions advance through the text with the same step, so a count and a cut agree on where
 * each scalar value begins.
 */
#include "core/chat/client/text_length.hpp"

#include "base/utf8_valid.hpp"

namespace zelto::chat {
namespace {

std::size_t sequence_length(std::string_view text, std::size_t pos) {
  const std::size_t length = base::utf8_decode_at(text, pos).length;
  // A length of 0 becomes 1: a step of 0 would keep both loops at the same position forever.
  return length == 0 ? 1 : length;
}

}  // namespace

std::size_t text_scalar_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += sequence_length(text, pos)) ++count;
  return count;
}

std::string text_first_scalars(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t taken = 0; pos < text.size() && taken < count; ++taken) {
    pos += sequence_length(text, pos);
  }
  return std::string(text.substr(0, pos));
}

}  // namespace zelto::chat
