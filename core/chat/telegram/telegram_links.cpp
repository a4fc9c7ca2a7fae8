/*
 * Turns the two pieces of text a person pastes, a sticker set link and a bot token, into checked
 * values, and screens the file paths the Bot API answers with. Each function trims or scans a view
 * of its input and makes an owned copy only once all tests have passed.
 */
#include "core/chat/telegram/telegram_links.hpp"

#include <algorithm>

#include "core/base/error_codes.hpp"
#include "core/base/text_trim.hpp"

namespace zelto::chat {
namespace {

// Explicit ranges keep the test independent of the locale and refuse each byte of a non-ASCII
// letter.
bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

core::CoreResult<std::string> telegram_set_name_from_link(std::string_view link) {
  std::string_view text = core::trim_white_space(link);
  while (text.ends_with('/')) text.remove_suffix(1);
  // The marker is cut off before the text is cut at "?", because the second marker holds a "?"
  // itself. "addstickers?set=Cats_1&x=1" becomes "Cats_1&x=1" here and "Cats_1" below; a bare name
  // matches no marker and stays whole.
  for (std::string_view marker :
       {std::string_view("addstickers/"), std::string_view("addstickers?set=")}) {
    if (auto at = text.find(marker); at != std::string_view::npos) {
      text = text.substr(at + marker.size());
      break;
    }
  }
  text = text.substr(0, std::min(text.find_first_of("?&#"), text.size()));
  const bool valid =
      !text.empty() && text.size() <= 64 &&
      std::all_of(text.begin(), text.end(), [](char c) { return is_ascii_alnum(c) || c == '_'; });
  if (!valid) return core::fail(core::CoreError::api_local(core::codes::telegram_link_invalid));
  return std::string(text);
}

core::CoreResult<base::SecretString> telegram_check_token(std::string_view token) {
  const std::string_view text = core::trim_white_space(token);
  // Split at the first colon: a second one falls into the secret half and fails its character
  // test.
  const auto colon = text.find(':');
  if (colon == std::string_view::npos)
    return core::fail(core::CoreError::api_local(core::codes::telegram_token_invalid));
  const std::string_view bot = text.substr(0, colon);
  const std::string_view secret = text.substr(colon + 1);
  const bool bot_ok =
      !bot.empty() && bot.size() <= 20 &&
      std::all_of(bot.begin(), bot.end(), [](char c) { return c >= '0' && c <= '9'; });
  const bool secret_ok = secret.size() >= 30 && secret.size() <= 64 &&
                         std::all_of(secret.begin(), secret.end(), [](char c) {
                           return is_ascii_alnum(c) || c == '_' || c == '-';
                         });
  if (!bot_ok || !secret_ok)
    return core::fail(core::CoreError::api_local(core::codes::telegram_token_invalid));
  return base::SecretString(text);
}

bool telegram_file_path_unsafe(std::string_view file_path) {
  if (file_path.starts_with('/')) return true;
  if (file_path.find("..") != std::string_view::npos) return true;
  if (file_path.find('\\') != std::string_view::npos) return true;
  // A URL parser drops tab and line breaks ("._./" would become "../") and the others have no
  // place in a path: every control character is refused.
  if (std::any_of(file_path.begin(), file_path.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20,
        // refusing non-ASCII names.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
      })) {
    return true;
  }
  // Steps over harmless escapes such as "%20" and goes on searching; the size test covers a path
  // that ends in "%2".
  for (auto at = file_path.find("%2"); at != std::string_view::npos;
       at = file_path.find("%2", at + 1)) {
    if (at + 2 < file_path.size() && (file_path[at + 2] == 'e' || file_path[at + 2] == 'E')) {
      return true;
    }
  }
  return false;
}

}  // namespace zelto::chat
