#pragma once
// What kind of files a message carries, as alerts word them.

#include <optional>
#include <string>
#include <string_view>

#include "core/records/message.hpp"

namespace zelto::chat {

// The canonical type of a video the program can play ("video/mp4", "video/webm",
// "video/x-m4v", "video/quicktime"), read without parameters, trimmed and lower-cased; none for
// any other type.
std::optional<std::string> files_playable_video_type(std::string_view content_type);

// A message counts as a sticker when it carries one, or when it has no text and exactly one
// file named "sticker.<uuid>" with ".png", ".tgs", ".webp" or ".webm".
bool chat_message_is_sticker(const core::Message& message);

}  // namespace zelto::chat
