#pragma once
// What the notification sink needs to word an alert for one message. It travels inside the
// "new_message" event and is never written to the page.

#include <cstdint>
#include <optional>
#include <string>

#include "core/records/message.hpp"

namespace zelto::chat {

struct AlertSummary {
  std::optional<std::string> title;  // only for a titled chat that is not a direct chat
  std::optional<std::string> sender_name;
  std::optional<std::string> text;
  std::uint64_t attachment_count = 0;
  std::uint64_t media_count = 0;         // pictures and videos among the files
  std::uint64_t video_count = 0;         // playable videos among the files
  std::optional<std::string> file_name;  // only when the message has exactly one file
  // A sticker message's emoji (empty when it holds no sticker record); none otherwise.
  std::optional<std::string> sticker_emoji;
  core::MessageKind kind = core::MessageKind::text;

  friend bool operator==(const AlertSummary&, const AlertSummary&) = default;
};

}  // namespace zelto::chat
