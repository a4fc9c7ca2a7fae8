#pragma once
// The Bot API's answers as the import reads them, and what an answer means: its record, or the
// import's code for the refusal or the unreadable answer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::chat {

struct TgSticker {
  std::string file_id;
  std::optional<std::string> emoji;
  bool is_animated = false;
  bool is_video = false;
};

struct TgSet {
  std::string title;
  std::vector<TgSticker> stickers;
  std::optional<std::string> sticker_type;
};

struct TgFile {
  std::optional<std::string> file_path;
  std::optional<std::uint64_t> file_size;
};

core::json::Status read_json(core::json::Reader& reader, TgSticker& sticker);
core::json::Status read_json(core::json::Reader& reader, TgSet& set);
core::json::Status read_json(core::json::Reader& reader, TgFile& file);

// The answer of a method with HTTP status `status`: the record of {"ok":true,"result":...};
// an undecodable body is "telegram.token_invalid" under 401 or 404, else "telegram.unreachable";
// {"ok":false} is mapped by its error_code (else the status): 400 with a description naming
// STICKERSET_INVALID or NOT FOUND "telegram.pack_not_found", 401 and 404
// "telegram.token_invalid", 429 "telegram.busy", anything else "telegram.unreachable".
template <class T>
core::CoreResult<T> telegram_read_reply(std::uint16_t status, std::string_view body);

}  // namespace zelto::chat
