/*
 * Pads a sticker's bytes and wraps them as an in-memory file marked encrypted, with name and type
 * drawn from the sticker record.
 */
#include "core/chat/stickers/sticker_encrypted_file.hpp"

#include <memory>
#include <utility>
#include <vector>

#include "core/chat/stickers/sticker_file_pad.hpp"
#include "core/chat/stickers/sticker_file_rules.hpp"

namespace zelto::chat {

core::CheckedFile sticker_encrypted_file(const core::Sticker& sticker, std::string bytes) {
  const std::string padded = sticker_file_pad(std::move(bytes), sticker.content_type);
  core::CheckedFile file;
  file.name = sticker_file_name_make(sticker.id, sticker.content_type);
  file.content_type = sticker.content_type;
  // Taken after padding, so it matches the bytes in source and not the sticker's real length.
  file.size = padded.size();
  file.source = std::make_shared<const std::vector<std::uint8_t>>(padded.begin(), padded.end());
  file.encrypted = true;
  return file;
}

}  // namespace zelto::chat
