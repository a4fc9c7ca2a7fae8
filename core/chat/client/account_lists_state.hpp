#pragma once
// What the chat state keeps of the account's own lists: stickers, contacts and blocks, each with
// the generation of its last change. None belongs to one chat.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/chat/client/my_stickers.hpp"
#include "core/chat/client/people_lists.hpp"

namespace zelto::chat {

struct AccountListsState {
  std::optional<MyStickers> stickers;
  std::uint64_t stickers_generation = 0;
  std::optional<std::vector<Contact>> contacts;
  std::uint64_t contacts_generation = 0;
  std::optional<std::vector<BlockedPerson>> blocks;
  std::uint64_t blocks_generation = 0;
};

}  // namespace zelto::chat
