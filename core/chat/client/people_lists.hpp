#pragma once
// The user's contacts and blocked people. The server's lists and the page's have the same keys,
// the person in the server's form of a user, so one table reads and writes each; loading them
// belongs to the safety feature.

#include <cstdint>
#include <string>

#include "core/json/json_reader.hpp"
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

// "added" or "chat", read byte for byte.
core::json::Status read_json(core::json::Reader& reader, ContactSource& source);
void write_json(core::json::Writer& writer, ContactSource source);

// {"user":...,"source":...,"added_at":...}; every key required, and a record that fails to read
// leaves the target as it was.
core::json::Status read_json(core::json::Reader& reader, Contact& contact);
void write_json(core::json::Writer& writer, const Contact& contact);

// {"user":...,"blocked_at":...}, read as a contact is.
core::json::Status read_json(core::json::Reader& reader, BlockedPerson& person);
void write_json(core::json::Writer& writer, const BlockedPerson& person);

}  // namespace zelto::chat
