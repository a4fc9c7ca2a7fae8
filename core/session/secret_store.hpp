#pragma once
// The desktop's secret store (the Secret Service over D-Bus), holding items addressed by the pair
// service and user. The calls block until the store answers. A missing item is no failure; every
// other failure (no secret service running, a locked or refusing store) is the "client.storage"
// error with the store's own description. Secrets are never logged.

#include <optional>
#include <string>
#include <string_view>

#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/session/session_keychain.hpp"

namespace zelto::core {

// The item's secret text; none when there is no such item.
CoreResult<std::optional<base::SecretString>> keychain_read(std::string_view service,
                                                            std::string_view user);
// Creates the item or replaces its secret.
CoreResult<void> keychain_write(std::string_view service, std::string_view user,
                                const base::SecretString& text);
// Also succeeds when there was no item.
CoreResult<void> keychain_delete(std::string_view service, std::string_view user);

inline constexpr std::string_view session_item_user = "session";

// The one item of the session in the desktop's secret store.
class SecretStoreKeychain final : public SessionKeychain {
 public:
  explicit SecretStoreKeychain(std::string service,
                               std::string user = std::string(session_item_user))
      : service_(std::move(service)), user_(std::move(user)) {}

  // The item's text form is read and written here (core/session/stored_session.hpp).
  CoreResult<std::optional<SessionItem>> read() override;
  CoreResult<void> write(const SessionItem& item) override;
  CoreResult<void> remove() override;

 private:
  std::string service_;
  std::string user_;
};

}  // namespace zelto::core
