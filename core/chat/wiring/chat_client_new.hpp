#pragma once
// Building the core client with every port the chat libraries implement (file transfers,
// deletions, stickers, contacts and blocks, a large chat's members, scheduled messages), in one
// call, so that no caller can leave one of them out. The caller gives only what lives above the
// chat libraries: the end-to-end engine.

#include <memory>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/client/e2e_port.hpp"
#include "core/chat/files/file_memory.hpp"
#include "core/records/core_config.hpp"
#include "core/session/account_session.hpp"

namespace zelto::chat {

// The ports implemented above the chat libraries.
struct PortsAbove {
  // Null is refused; without an engine the stand-in answers "e2e.unavailable".
  std::shared_ptr<E2ePort> e2e = std::make_shared<NoE2e>();
};

struct NewChatClient {
  std::shared_ptr<CoreClient> client;
  // The running downloads and the in-memory media caches behind the client's file transfers.
  std::shared_ptr<FileMemory> files;
};

// Fails as CoreClient::create does (a Config error naming what is missing).
core::CoreResult<NewChatClient> chat_client_new(core::CoreConfig config,
                                                std::shared_ptr<core::AccountSession> session,
                                                std::shared_ptr<ClientEventSink> sink,
                                                PortsAbove above = {});

}  // namespace zelto::chat
