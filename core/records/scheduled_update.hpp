#pragma once
// The body of the request that changes a message scheduled for later.

#include <optional>
#include <string>

namespace zelto::core {

struct ScheduledUpdate {
  std::optional<std::string> send_at;  // RFC 3339 text, passed on as given
  std::optional<std::string> body;     // the new text

  friend bool operator==(const ScheduledUpdate&, const ScheduledUpdate&) = default;
};

// Compact JSON with "send_at" then "body", each only when given; "{}" when neither is.
std::string api_scheduled_update_body(const ScheduledUpdate& update);

}  // namespace zelto::core
