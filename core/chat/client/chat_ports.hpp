#pragma once
// The features above the chat libraries that the chat code hands work on to, one port each.
// Every port starts as its do-nothing implementation; whoever builds the client replaces the
// ones it has, before the background work starts.

#include <memory>

#include "core/chat/client/e2e_port.hpp"
#include "core/chat/client/file_port.hpp"
#include "core/chat/client/history_port.hpp"
#include "core/chat/client/lists_port.hpp"

namespace zelto::chat {

// None of the pointers may be null.
struct ChatPorts {
  std::shared_ptr<E2ePort> e2e = std::make_shared<NoE2e>();
  std::shared_ptr<FilePort> files = std::make_shared<NoFiles>();
  std::shared_ptr<HistoryPort> history = std::make_shared<NoHistory>();
  std::shared_ptr<ListsPort> lists = std::make_shared<NoLists>();
};

}  // namespace zelto::chat
