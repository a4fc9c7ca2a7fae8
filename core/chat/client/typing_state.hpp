#pragma once
// What the chat state keeps of the typing signals this client sent: when each went last.

#include <chrono>
#include <compare>
#include <map>

#include "core/base/uuid.hpp"
#include "core/records/typing_action.hpp"

namespace zelto::chat {

using core::Uuid;

struct TypingKey {
  Uuid conversation_id;
  core::TypingAction action;
  friend auto operator<=>(const TypingKey&, const TypingKey&) = default;
};

struct TypingState {
  std::map<TypingKey, std::chrono::steady_clock::time_point> sent;
};

}  // namespace zelto::chat
