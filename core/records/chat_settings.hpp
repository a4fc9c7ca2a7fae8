#pragma once
// The signed-in user's own settings for one chat, held by its chat-list row and also carried
// alone when a setting changes.

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/boxed.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

// Times are RFC 3339 text kept exactly as received, held behind a pointer since most chats are
// neither muted, pinned nor archived. The member initialisers are the settings of a row that has
// none; inside a settings object `sound` and `mention_alerts` are required.
struct ChatSettings {
  Boxed<std::string> muted_until;
  std::string sound = "default";  // free text; the page shows a name it does not offer as default
  bool mention_alerts = true;     // mentions and replies still alert while muted
  Boxed<std::string> pinned_at;
  std::optional<std::int32_t> pinned_position;  // lower first; none: not pinned
  Boxed<std::string> archived_at;
  bool marked_unread = false;

  friend bool operator==(const ChatSettings&, const ChatSettings&) = default;
};

// The settings of a row that has no settings key: not muted, "default" sound, mention alerts on,
// not pinned, not archived, not marked unread.
ChatSettings chat_settings_default();

json::Status read_json(json::Reader& reader, ChatSettings& settings);
// The seven keys in declaration order, absent values as null.
void write_json(json::Writer& writer, const ChatSettings& settings);

}  // namespace zelto::core
