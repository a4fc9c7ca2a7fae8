#pragma once
// Another person of the company, as the server describes them (v1/users/{id}, people lookup, and
// nested in members, chat-list rows and space members).

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/custom_status.hpp"
#include "core/records/photo.hpp"

namespace zelto::core {

enum class UserStatus : std::uint8_t { active, disabled };

// A coarse band of last activity. An absent band (std::nullopt) is not the same as `never`.
enum class LastSeen : std::uint8_t { recently, within_week, within_month, long_ago, never };

struct User {
  Uuid id;
  std::string username;
  std::string display_name;
  UserStatus status = UserStatus::active;
  std::optional<LastSeen> last_seen;
  std::optional<std::string> last_seen_at;  // RFC 3339 text, kept as received
  std::optional<Photo> photo;
  std::optional<CustomStatus> custom_status;
  std::optional<std::string> phone;
  bool deleted = false;

  friend bool operator==(const User&, const User&) = default;
};

json::Status read_json(json::Reader& reader, UserStatus& status);
void write_json(json::Writer& writer, UserStatus status);
json::Status read_json(json::Reader& reader, LastSeen& last_seen);
void write_json(json::Writer& writer, LastSeen last_seen);

json::Status read_json(json::Reader& reader, User& user);
// Every key in declaration order, none as null, except `deleted`: written (as true) only for a
// deleted account, so a user has nine keys, or ten when deleted.
void write_json(json::Writer& writer, const User& user);

}  // namespace zelto::core
