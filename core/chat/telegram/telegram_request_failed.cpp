/*
 * Reduces any failed request to one local refusal, after logging its code and message with the
 * address cut out.
 */
#include "core/chat/telegram/telegram_request_failed.hpp"

#include <string>

#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"

namespace zelto::chat {

core::CoreError telegram_request_failed(const core::CoreError& failure, std::string_view url) {
  if (core::log::enabled(core::LogLevel::info, "telegram")) {
    std::string text(core::err_code(failure));
    if (!failure.message().empty()) text += ": " + std::string(failure.message());
    if (!url.empty()) {
      // Searching resumes at the same place, since the erased text closes up. An empty url would
      // match there forever, hence the test above.
      for (auto at = text.find(url); at != std::string::npos; at = text.find(url, at)) {
        text.erase(at, url.size());
      }
    }
    core::log::info("telegram", "telegram request failed", {{"error", text}});
  }
  return core::CoreError::api_local(core::codes::telegram_unreachable);
}

}  // namespace zelto::chat
