#pragma once
// A change of a message of an encrypted chat, as the chat commands hand it to the end-to-end
// engine: an edit, a delete, a reaction or a vote on a poll.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace zelto::chat {

struct E2eEdit {
  std::string body;
};
struct E2eDelete {};
struct E2eReaction {
  std::string emoji;
  bool on = false;
};
// This user's whole choice on the poll, option indexes; none takes the vote back.
struct E2eVote {
  std::vector<std::uint8_t> choices;
};
using E2eChange = std::variant<E2eEdit, E2eDelete, E2eReaction, E2eVote>;

}  // namespace zelto::chat
