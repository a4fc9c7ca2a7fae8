#pragma once
// The user's contacts and blocked people, in the form the page receives. Only the page form lives
// here; loading them belongs to the safety feature.

#include <cstdint>
#include <string>

#include "core/json/json_writer.hpp"
#include "core/records/user.hpp"

namespace zelto::chat {

// Added by the user, or known from a shared chat.
enum class ContactSource : std::uint8_t { added, chat };

struct Contact {
  core::User user;
  ContactSource source = ContactSource::added;
  std::string added_at;  // RFC 3339 text, kept as received

  friend bool operator==(const Contact&, const Contact&) = default;
};

struct BlockedPerson {
  core::User user;
  std::string blocked_at;  // RFC 3339 text, kept as received

  friend bool operator==(const BlockedPerson&, const BlockedPerson&) = default;
};

void write_json(core::json::Writer& writer, ContactSource source);
// {"user":...,"source":...,"added_at":...}
void write_json(core::json::Writer& writer, const Contact& contact);
// {"user":...,"blocked_at":...}
void write_json(core::json::Writer& writer, const BlockedPerson& person);

}  // namespace zelto::chat
