#pragma once
// A chat's rules and the signed-in user's standing in it, and the change of rules that the page
// sends back.

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/chat_request.hpp"

namespace zelto::core {

// Who may do what. Values in use are "everyone" and "admins"; any other text is kept as it came.
struct ChatPermissions {
  std::string send = "everyone";
  std::string add_members = "everyone";
  std::string edit_info = "everyone";
  std::string pin = "everyone";

  friend bool operator==(const ChatPermissions&, const ChatPermissions&) = default;
};

struct Moderation {
  ChatPermissions permissions;
  std::uint32_t slow_mode_seconds = 0;
  bool is_owner = false;
  bool can_moderate = false;
  bool can_send = true;
  std::optional<std::string> restricted_until;
  std::optional<std::string> next_send_at;

  friend bool operator==(const Moderation&, const Moderation&) = default;
};

// New permission values; none leaves that permission as it is.
struct PermissionsUpdate {
  std::optional<std::string> send;
  std::optional<std::string> add_members;
  std::optional<std::string> edit_info;
  std::optional<std::string> pin;

  friend bool operator==(const PermissionsUpdate&, const PermissionsUpdate&) = default;
};

// The argument of a rules change. slow_mode_seconds 0 turns slow mode off.
struct ModerationUpdate {
  std::optional<PermissionsUpdate> permissions;
  std::optional<std::uint32_t> slow_mode_seconds;

  friend bool operator==(const ModerationUpdate&, const ModerationUpdate&) = default;
};

json::Status read_json(json::Reader& reader, ChatPermissions& permissions);
json::Status read_json(json::Reader& reader, Moderation& moderation);
json::Status read_json(json::Reader& reader, ModerationUpdate& update);

// Null gives none; an object holds the four keys, each a string or null; an array holds the four
// values by position (at most four), each a string or null. Anything else fails.
json::Status permissions_update_read(json::Reader& reader, std::optional<PermissionsUpdate>& out);

// All keys in declaration order, absent values as null.
void write_json(json::Writer& writer, const ChatPermissions& permissions);
void write_json(json::Writer& writer, const Moderation& moderation);

// Request bodies: only the keys that are set, in declaration order; nothing set gives {}.
void write_json(json::Writer& writer, const PermissionsUpdate& update);
void write_json(json::Writer& writer, const ModerationUpdate& update);

}  // namespace zelto::core
