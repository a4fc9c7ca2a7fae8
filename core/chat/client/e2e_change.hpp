#pragma once
// A change of a message of an encrypted chat, as the chat commands hand it to the end-to-end
// engine: an edit, a delete or a reaction.

#include <string>
#include <variant>

namespace zelto::chat {

struct E2eEdit {
  std::string body;
};
struct E2eDelete {};
struct E2eReaction {
  std::string emoji;
  bool on = false;
};
using E2eChange = std::variant<E2eEdit, E2eDelete, E2eReaction>;

}  // namespace zelto::chat
