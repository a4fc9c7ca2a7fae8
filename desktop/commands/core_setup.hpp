#pragma once
// Building the client core at start-up: folders, the server address (with its override), the
// HTTP clients, the device identity, the secret-store entry, the account files and the
// notification settings. A failure is kept in `Core` and answered by every command that needs
// the core; it never stops the start.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/any_io_executor.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/files/file_memory.hpp"
#include "core/net/url.hpp"
#include "core/records/core_config.hpp"
#include "core/session/account_session.hpp"
#include "desktop/base/event_emit.hpp"
#include "desktop/base/folders.hpp"
#include "desktop/notify/notify_decision.hpp"

namespace zelto::desktop {

class NotifyState;
class NotifySink;

struct ReadyCore {
  std::shared_ptr<core::AccountSession> session;
  std::shared_ptr<chat::CoreClient> client;
  core::Url server;
  core::CoreConfig config;
  // The running downloads and the in-memory media caches.
  std::shared_ptr<chat::FileMemory> files;
};

// Ready, or the error that stopped the build (a Config error, answered as "client.config").
struct Core {
  core::Result<ReadyCore, core::CoreError> value;

  const ReadyCore* ready() const { return value ? &value.value() : nullptr; }
};

struct CoreInputs {
  EnvLookup env;                          // the folders come from it
  std::optional<std::string> host_name;   // none: unreadable
  boost::asio::any_io_executor executor;  // the async runtime's
  core::BlockingRunner run_blocking;      // the runtime's pool for blocking work
  std::string extra_ca_pem;               // further trust roots; empty in the shipped program
  std::shared_ptr<core::SessionKeychain> keychain;  // null: the desktop's secret store
  std::shared_ptr<core::Clock> clock;               // null: the system clock
  // Sends an event to every window; the core client's events leave through it.
  EventEmit emit;
  // Shows a desktop notification (posting it to the main thread); none: nothing is shown.
  std::function<void(std::uint32_t id, Notification notification)> notify_show;
  std::function<bool()> main_focused;  // any thread; none: never focused
};

struct BuiltCore {
  std::shared_ptr<const Core> core;
  // Null when the build failed before the notification state was made.
  std::shared_ptr<NotifyState> notify;
  std::shared_ptr<NotifySink> sink;  // null with `notify`
};

BuiltCore desk_setup_core(const CoreInputs& inputs);

}  // namespace zelto::desktop
