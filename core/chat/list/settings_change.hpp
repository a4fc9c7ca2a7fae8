#pragma once
// One change of a chat's own settings, chosen by its "kind" member.

#include <optional>
#include <string>
#include <variant>

#include "core/json/json_reader.hpp"

namespace zelto::chat {

// No time unmutes; the page sends "9999-12-31T23:59:59Z" for ever.
struct MuteChange {
  std::optional<std::string> until;  // RFC 3339 text, passed on as given

  friend bool operator==(const MuteChange&, const MuteChange&) = default;
};

struct SoundChange {
  std::string name;  // the chat's notification sound

  friend bool operator==(const SoundChange&, const SoundChange&) = default;
};

// Alert on mentions and replies even while the chat is muted.
struct MentionAlertsChange {
  bool on = false;

  friend bool operator==(const MentionAlertsChange&, const MentionAlertsChange&) = default;
};

using ChatSettingsChange = std::variant<MuteChange, SoundChange, MentionAlertsChange>;

// Object form: "kind" ("mute", "sound", "mention_alerts") beside the variant's members, which are
// name for sound and on for mention_alerts (both required) and until for mute. Array form: the
// kind, then the variant's members. An unknown kind fails.
core::json::Status chat_settings_change_read(core::json::Reader& reader,
                                             ChatSettingsChange& change);

}  // namespace zelto::chat
