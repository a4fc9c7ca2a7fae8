#pragma once
// What a failed command answers the page: the error code and, for a server answer, its request
// id. No message text or HTTP status ever reaches the page.

#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.hpp"

namespace zelto::core::json {
class Writer;
}

namespace zelto::desktop {

struct CommandError {
  std::string code;
  std::optional<std::string> request_id;

  // The server's request id is copied only from a server answer; the message of a local
  // failure and the HTTP status are dropped.
  static CommandError from(const core::CoreError& error);
  static CommandError from_code(std::string_view code);

  // {"code":...,"request_id":...}; the request id key is always written, null when absent.
  std::string to_json() const;
};

void write_json(core::json::Writer& writer, const CommandError& error);

}  // namespace zelto::desktop
