/*
 * Decides from a message's own fields and declared types, without opening any file, whether a
 * content type is a playable video and whether a message is a sticker. Both checks trim whitespace
 * first, so padding around a type or a blank body does not change the answer.
 */
#include "core/chat/client/message_media.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/ascii_case.hpp"

namespace zelto::chat {
namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// Case-sensitive, and what stands between the prefix and the extension must parse as a UUID, so
// "sticker.png" or "sticker.cat.webp" is refused.
bool is_sticker_file_name(std::string_view name) {
  constexpr std::string_view prefix = "sticker.";
  if (!name.starts_with(prefix)) return false;
  name.remove_prefix(prefix.size());
  for (std::string_view ext : {".png", ".tgs", ".webp", ".webm"}) {
    if (name.ends_with(ext)) {
      return core::Uuid::parse(name.substr(0, name.size() - ext.size())).has_value();
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> files_playable_video_type(std::string_view content_type) {
  // Parameters are cut off before comparing: " Video/MP4; codecs=avc1" becomes "video/mp4".
  // Without a semicolon `find` gives npos and the whole text is kept.
  content_type = trim(content_type.substr(0, content_type.find(';')));
  std::string lower = base::ascii_lower(content_type);
  constexpr std::array<std::string_view, 4> playable = {"video/mp4", "video/webm", "video/x-m4v",
                                                        "video/quicktime"};
  if (std::find(playable.begin(), playable.end(), lower) == playable.end()) return std::nullopt;
  return lower;
}

bool chat_message_is_sticker(const core::Message& message) {
  if (message.sticker) return true;
  if (message.body && !trim(*message.body).empty()) return false;
  const core::Attachment* only = nullptr;
  // The single `attachment` counts only while the list is empty. With two or more attachments
  // `only` stays null and the message is no sticker.
  if (message.attachments.size() == 1) {
    only = &message.attachments.front();
  } else if (message.attachments.empty() && message.attachment) {
    only = &*message.attachment;
  }
  return only && is_sticker_file_name(only->filename);
}

}  // namespace zelto::chat
