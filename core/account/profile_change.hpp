#pragma once
// The settings one profile change sends with PATCH v1/me: only those given, never as null.

#include <optional>
#include <string>

#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/me.hpp"

namespace zelto::core {

// Who may do what, one level at a time: an absent level is not sent.
struct PrivacyChange {
  std::optional<PrivacyLevel> last_seen;
  std::optional<PrivacyLevel> photo;
  std::optional<PrivacyLevel> phone;
  std::optional<PrivacyLevel> find;
  std::optional<PrivacyLevel> messages;

  friend bool operator==(const PrivacyChange&, const PrivacyChange&) = default;
};

// An object (unknown keys skipped) or an array of at most five levels in declaration order;
// null stands for an absent level.
json::Status read_json(json::Reader& reader, PrivacyChange& change);
// Only the present levels, in declaration order; {} when none is.
void write_json(json::Writer& writer, const PrivacyChange& change);

struct ProfileChange {
  std::optional<std::string> display_name;
  std::optional<Locale> locale;
  std::optional<bool> last_seen_visible;
  std::optional<PrivacyChange> privacy;
  std::optional<std::string> phone;
};

// The body: the present fields in declaration order; {} when none is.
void write_json(json::Writer& writer, const ProfileChange& change);

}  // namespace zelto::core
