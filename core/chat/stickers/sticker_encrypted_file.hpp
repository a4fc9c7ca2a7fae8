#pragma once
// The file in which a sticker travels into an encrypted chat: its bytes padded to a size bucket,
// named "sticker.<id>.<ext>", with the sticker record's own content type (never the one the file
// came with).

#include <string>

#include "core/records/sticker.hpp"
#include "core/transfer/checked_file.hpp"

namespace zelto::chat {

// One file held in memory; its size is the padded length.
core::CheckedFile sticker_encrypted_file(const core::Sticker& sticker, std::string bytes);

}  // namespace zelto::chat
