#pragma once
// The signed-in person's invitation codes as the server sends them and the page receives them:
// every key of the tables in order, absent optional values written as null, unknown keys
// dropped, a person's id rewritten in the hyphenated lower-case form.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::chat {

struct InvitePerson {
  core::Uuid id;
  std::string username;
  std::string display_name;

  friend bool operator==(const InvitePerson&, const InvitePerson&) = default;
};

struct InviteCode {
  std::string code;
  std::string created_at;  // as the server sent it
  std::optional<std::string> used_at;
  std::optional<InvitePerson> used_by;

  friend bool operator==(const InviteCode&, const InviteCode&) = default;
};

struct Invites {
  std::int32_t left = 0;
  bool frozen = false;
  std::vector<InviteCode> codes;

  friend bool operator==(const Invites&, const Invites&) = default;
};

core::json::Status read_json(core::json::Reader& reader, InvitePerson& person);
core::json::Status read_json(core::json::Reader& reader, InviteCode& code);
core::json::Status read_json(core::json::Reader& reader, Invites& invites);
void write_json(core::json::Writer& writer, const InvitePerson& person);
void write_json(core::json::Writer& writer, const InviteCode& code);
void write_json(core::json::Writer& writer, const Invites& invites);

}  // namespace zelto::chat
