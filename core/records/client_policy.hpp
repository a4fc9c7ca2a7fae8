#pragma once
// The rules that the company's administrators set for the desktop clients, as the server hands
// them over (the policy request at every connection, and the "policy.updated" event).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

// The most that a desktop notification may show of a message: nothing, the sender, or the text.
enum class PushPreviewLevel : std::uint8_t { none, name, full };

struct ClientVersion {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t patch = 0;

  // The three numbers in decimal joined by "." (no leading zeros, no "v").
  std::string to_string() const;
  friend bool operator==(const ClientVersion&, const ClientVersion&) = default;
};

// White space (as Unicode defines it) is trimmed, then one lower-case "v" may lead; exactly three
// "."-separated parts of one to four ASCII digits each. Anything else gives none.
std::optional<ClientVersion> version_parse(std::string_view text);

// The server sends the flags as words; each is kept as the boolean it stands for, and the
// member initialisers are the values of an absent key.
struct ClientPolicy {
  std::uint64_t max_offline_seconds = 0;
  bool read_receipts = true;  // false only for "off"
  bool calls = false;         // true only for "on"
  bool video_calls = false;   // true only for "on"
  bool app_lock = false;      // true only for "required"
  PushPreviewLevel push_preview_max = PushPreviewLevel::full;
  bool save_to_device = true;  // false only for "off"
  bool screenshots = false;    // blocked; true only for "blocked"
  std::uint64_t delete_window_seconds = 0;
  bool delete_chats_for_everyone = true;  // false only for "off"
  // Any value that is not a version text gives none; it never fails the policy.
  std::optional<ClientVersion> desktop_min_version;
  std::uint32_t call_max_participants = 0;

  friend bool operator==(const ClientPolicy&, const ClientPolicy&) = default;
};

// Exactly "none", "name" or "full" (or the one-key object form); any other text fails naming the
// three.
json::Status read_json(json::Reader& reader, PushPreviewLevel& level);
void write_json(json::Writer& writer, PushPreviewLevel level);

// An object (a key given twice fails; unknown keys are skipped) or an array of the twelve fields
// in order, which may stop after any element but must hold the first. `max_offline_seconds` is
// required; a flag must be a string, null included in what fails.
json::Status read_json(json::Reader& reader, ClientPolicy& policy);

}  // namespace zelto::core
