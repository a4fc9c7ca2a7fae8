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

#include "core/session/account_session.hpp"
#include "desktop/base/event_emit.hpp"
#include "desktop/base/folders.hpp"
#include "desktop/notify/notify_decision.hpp"
#include "desktop/registry/ready_core.hpp"

namespace zelto::desktop {

class NotifyState;
class NotifySink;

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
