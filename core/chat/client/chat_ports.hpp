#pragma once
// The features the chat code hands work on to, one narrow port each. All but the end-to-end port
// are implemented by the chat libraries themselves and installed by them in one call
// (core/chat/wiring/chat_client_new.hpp); the end-to-end engine lives above them and is given by
// whoever builds the client. A client never starts with a port unset.

#include <memory>
#include <optional>
#include <string_view>

#include "core/chat/client/e2e_port.hpp"
#include "core/chat/client/file_port.hpp"
#include "core/chat/client/history_port.hpp"
#include "core/chat/client/large_chat_members_port.hpp"
#include "core/chat/client/people_lists_port.hpp"
#include "core/chat/client/scheduled_port.hpp"
#include "core/chat/client/stickers_port.hpp"

namespace zelto::chat {

struct ChatPorts {
  // Without an engine: the stand-in that answers "e2e.unavailable".
  std::shared_ptr<E2ePort> e2e = std::make_shared<NoE2e>();
  std::shared_ptr<FilePort> files;
  std::shared_ptr<HistoryPort> history;
  std::shared_ptr<StickersPort> stickers;
  std::shared_ptr<PeopleListsPort> people_lists;
  std::shared_ptr<LargeChatMembersPort> large_chat_members;
  std::shared_ptr<ScheduledPort> scheduled;
};

// The name of the first port left unset (its member's name), none when every port is set.
std::optional<std::string_view> chat_ports_unset(const ChatPorts& ports);

}  // namespace zelto::chat
