/*
 * Tests the ports in the order ChatPorts declares them and stops at the first null one: with files
 * and scheduled both unset it answers "files".
 */
#include "core/chat/client/chat_ports.hpp"

namespace zelto::chat {

std::optional<std::string_view> chat_ports_unset(const ChatPorts& ports) {
  if (!ports.e2e) return "e2e";
  if (!ports.files) return "files";
  if (!ports.history) return "history";
  if (!ports.stickers) return "stickers";
  if (!ports.people_lists) return "people_lists";
  if (!ports.large_chat_members) return "large_chat_members";
  if (!ports.scheduled) return "scheduled";
  return std::nullopt;
}

}  // namespace zelto::chat
