#pragma once
// The client core as start-up registers it: ready for commands, or the error that stopped its
// build. A failure is kept here and answered by every command that needs the core.

#include <memory>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/files/file_memory.hpp"
#include "core/e2e/engine_port.hpp"
#include "core/net/url.hpp"
#include "core/records/core_config.hpp"
#include "core/session/account_session.hpp"

namespace zelto::desktop {

struct ReadyCore {
  std::shared_ptr<core::AccountSession> session;
  std::shared_ptr<chat::CoreClient> client;
  core::Url server;
  core::CoreConfig config;
  // The running downloads and the in-memory media caches.
  std::shared_ptr<chat::FileMemory> files;
  // The end-to-end engine, as the chat client reaches it too; null in cores built without one.
  std::shared_ptr<e2e::EnginePort> e2e;
};

// Ready, or the error that stopped the build (a Config error, answered as "client.config").
struct Core {
  core::Result<ReadyCore, core::CoreError> value;

  const ReadyCore* ready() const { return value ? &value.value() : nullptr; }
};

}  // namespace zelto::desktop
