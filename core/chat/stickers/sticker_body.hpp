#pragma once
// A sticker file prepared for the page: the content type it is answered with and its bytes.

#include <string>

namespace zelto::chat {

struct StickerBody {
  std::string content_type;
  std::string bytes;
};

}  // namespace zelto::chat
