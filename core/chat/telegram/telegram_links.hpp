#pragma once
// What the person pastes for an import: the set's link (or its bare name) and a bot token.

#include <string>
#include <string_view>

#include "base/secret.hpp"
#include "core/base/error.hpp"

namespace zelto::chat {

// The set name after "addstickers/" or "addstickers?set=" (else the whole text), cut at "?",
// "&" or "#": 1 to 64 ASCII letters, digits or "_", else "telegram.link_invalid".
core::CoreResult<std::string> telegram_set_name_from_link(std::string_view link);

// The token trimmed of white space: 1 to 20 digits, ":", then 30 to 64 ASCII letters, digits,
// "_" or "-", else "telegram.token_invalid". The trimmed copy lives in wiped memory.
core::CoreResult<base::SecretString> telegram_check_token(std::string_view token);

// A `file_path` of the Bot API that could climb out of the bot's file folder once the URL
// parser resolves it: "..", a leading "/", "%2e" in any case (a dot once decoded), "\"
// (which the parser reads as "/"), or any control character (tab and line breaks it drops).
bool telegram_file_path_unsafe(std::string_view file_path);

}  // namespace zelto::chat
