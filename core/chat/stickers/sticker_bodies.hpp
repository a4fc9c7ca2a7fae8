#pragma once
// The JSON bodies of the sticker requests, each with its keys in a fixed order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/records/sticker_pack.hpp"

namespace zelto::chat {

// {"title","visibility","source"}
std::string new_pack_body(std::string_view title, core::PackVisibility visibility,
                          std::string_view source);
// {"title","visibility"}, each only when given.
std::string pack_update_body(const std::optional<std::string>& title,
                             std::optional<core::PackVisibility> visibility);
// {"ids":[...]}: a pack's stickers or the picker's packs, as given.
std::string ids_body(const std::vector<core::Uuid>& ids);
// {"emoji"}
std::string emoji_body(std::string_view emoji);

}  // namespace zelto::chat
