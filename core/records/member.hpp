#pragma once
// One member of a chat: the elements of a chat's details and of the pages of its member list.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/user.hpp"

namespace zelto::core {

// Admin rights are the separate `admin` flag of a member, not a role.
enum class MemberRole : std::uint8_t { owner, member };

struct Member {
  User user;
  MemberRole role = MemberRole::member;
  std::int64_t last_read_seq = 0;
  bool admin = false;
  std::optional<std::string> restricted_until;  // RFC 3339 text, kept as received

  friend bool operator==(const Member&, const Member&) = default;
};

// Only "owner" and "member"; anything else (including "admin") fails.
json::Status read_json(json::Reader& reader, MemberRole& role);
json::Status read_json(json::Reader& reader, Member& member);

void write_json(json::Writer& writer, MemberRole role);
// The five keys in declaration order, the user under "user".
void write_json(json::Writer& writer, const Member& member);

}  // namespace zelto::core
