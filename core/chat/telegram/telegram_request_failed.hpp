#pragma once
// A Bot API request that got no answer, or whose body could not be read, as the import reports
// it. Every Bot API address carries the bot token, so the address never reaches the log.

#include <string_view>

#include "core/base/error.hpp"

namespace zelto::chat {

// Logs "telegram request failed" at info with the failure's text, `url` cut out of it, and
// gives the local refusal "telegram.unreachable".
core::CoreError telegram_request_failed(const core::CoreError& failure, std::string_view url);

}  // namespace zelto::chat
