#pragma once
// Putting the company's client policy into force: the same step for the policy fetched at every
// connection and for the "policy.updated" event. The page hears of it through the `policy` and
// `device_policy` events, which go straight to the event sink.

#include <mutex>
#include <optional>

#include "core/records/client_policy.hpp"

namespace zelto::chat {

class CoreClient;

// What the core keeps of the policy, beside the core lock: the call permissions and the whole
// policy as received, each under its own mutex.
class PolicyStore {
 public:
  struct CallPermissions {
    bool calls = false;
    bool video_calls = false;  // never true while calls are off
    friend bool operator==(const CallPermissions&, const CallPermissions&) = default;
  };

  CallPermissions call_permissions() const;
  // None until the first policy arrived.
  std::optional<core::ClientPolicy> policy() const;

 private:
  friend void chat_apply_client_policy(CoreClient& client, const core::ClientPolicy& policy);

  mutable std::mutex call_mutex_;
  CallPermissions call_permissions_;
  mutable std::mutex policy_mutex_;
  std::optional<core::ClientPolicy> policy_;
};

// Cannot fail. Takes the core lock briefly for the read-receipts flag, never together with the
// store's mutexes; marks the local copy changed.
void chat_apply_client_policy(CoreClient& client, const core::ClientPolicy& policy);

}  // namespace zelto::chat
