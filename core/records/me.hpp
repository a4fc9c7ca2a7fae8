#pragma once
// The signed-in user as the server describes them to themselves (GET v1/me and the sign-in
// answer). Written on to the page with every key in declaration order, none as null.

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/custom_status.hpp"
#include "core/records/photo.hpp"

namespace zelto::core {

// Unknown roles read as `other` (written as "other"), so a new role never fails the record.
enum class AccountRole : std::uint8_t { member, admin, auditor, other };

enum class Locale : std::uint8_t { ar, en };

enum class PrivacyLevel : std::uint8_t { everyone, contacts, nobody };

struct Privacy {
  PrivacyLevel last_seen = PrivacyLevel::everyone;
  PrivacyLevel photo = PrivacyLevel::everyone;
  PrivacyLevel phone = PrivacyLevel::everyone;
  PrivacyLevel find = PrivacyLevel::everyone;
  PrivacyLevel messages = PrivacyLevel::everyone;

  friend bool operator==(const Privacy&, const Privacy&) = default;
};

struct Me {
  Uuid id;
  std::string username;
  std::string display_name;
  std::optional<std::string> email;
  AccountRole role = AccountRole::member;
  Locale locale = Locale::en;
  bool must_change_password = false;
  bool totp_enabled = false;
  bool last_seen_visible = false;
  std::optional<Privacy> privacy;
  std::optional<Photo> photo;
  std::optional<std::string> phone;
  std::optional<CustomStatus> custom_status;
  bool username_locked = false;
  std::optional<std::string> username_changeable_at;  // RFC 3339 text, kept as received

  friend bool operator==(const Me&, const Me&) = default;
};

json::Status read_json(json::Reader& reader, AccountRole& role);
void write_json(json::Writer& writer, AccountRole role);
json::Status read_json(json::Reader& reader, Locale& locale);
void write_json(json::Writer& writer, Locale locale);
json::Status read_json(json::Reader& reader, PrivacyLevel& level);
void write_json(json::Writer& writer, PrivacyLevel level);

json::Status read_json(json::Reader& reader, Privacy& privacy);
void write_json(json::Writer& writer, const Privacy& privacy);

json::Status read_json(json::Reader& reader, Me& me);
void write_json(json::Writer& writer, const Me& me);

}  // namespace zelto::core
