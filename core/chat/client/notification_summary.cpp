/*
 * Condenses one message into the text, counts and names that an alert is worded from. The files
 * are first gathered into one span, whichever member of the message holds them, and the counts and
 * the single file name come from that span. The sticker test runs on the message itself.
 */
#include "core/chat/client/notification_summary.hpp"

#include <span>
#include <utility>

#include "core/chat/client/message_media.hpp"

namespace zelto::chat {
namespace {

bool blank(const std::string& text) {
  return text.find_first_not_of(" \t\n\r\f\v") == std::string::npos;
}

// The list wins over the single attachment, so a message with both set is not counted twice. The
// span points into `message` and must not outlive it.
std::span<const core::Attachment> files_of(const core::Message& message) {
  if (!message.attachments.empty()) return message.attachments;
  if (message.attachment) return {&*message.attachment, 1};
  return {};
}

bool is_playable_video(const core::Attachment& file) {
  return file.content_type && files_playable_video_type(*file.content_type);
}

// Without a content type, a known width alone marks media. A playable video without a width raises
// `video_count` but not `media_count`.
bool is_media(const core::Attachment& file) {
  if (!file.content_type) return file.width.has_value();
  if (file.content_type->starts_with("image/")) return true;
  return file.width && is_playable_video(file);
}

}  // namespace

AlertSummary chat_notification_summary(const core::Message& message,
                                       std::optional<std::string> title,
                                       std::optional<std::string> sender_name) {
  AlertSummary summary;
  summary.title = std::move(title);
  summary.sender_name = std::move(sender_name);
  summary.kind = message.kind;
  if (message.body && !blank(*message.body) && message.kind != core::MessageKind::system) {
    summary.text = message.poll ? "\U0001F4CA " + *message.body : *message.body;
  }
  const auto files = files_of(message);
  summary.attachment_count = files.size();
  for (const core::Attachment& file : files) {
    if (is_media(file)) ++summary.media_count;
    if (is_playable_video(file)) ++summary.video_count;
  }
  if (files.size() == 1) summary.file_name = files.front().filename;
  if (chat_message_is_sticker(message)) {
    // A sticker recognised by its file name alone has no sticker record to take an emoji from,
    // hence the empty string.
    summary.sticker_emoji = message.sticker ? message.sticker->emoji : std::string();
  }
  return summary;
}

}  // namespace zelto::chat
