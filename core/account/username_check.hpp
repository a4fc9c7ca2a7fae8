#pragma once
// Whether a username may be taken, as the server judges it, before the page offers the change.

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/session/account_session.hpp"

namespace zelto::core {

struct UsernameAvailability {
  std::string username;
  std::string status;  // "available", "taken", "invalid" or a verdict the page does not know
  std::optional<std::string> reason;
  bool can_change = false;
  std::optional<std::string> blocked;
  std::optional<std::string> changeable_at;  // as the server writes it

  friend bool operator==(const UsernameAvailability&, const UsernameAvailability&) = default;
};

// Object or array form (at least the first four values).
json::Status read_json(json::Reader& reader, UsernameAvailability& availability);
// All six keys in declaration order, an absent value as null.
void write_json(json::Writer& writer, const UsernameAvailability& availability);

// GET v1/me/username/available?name=<trimmed, lower-cased>. The lock is held only to copy the
// token; a session-ending 401 here only fails, it does not end the session.
boost::asio::awaitable<CoreResult<UsernameAvailability>> check_username(AccountSession& session,
                                                                        std::string_view username);

}  // namespace zelto::core
