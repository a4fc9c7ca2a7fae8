/*
 * Puts one received client policy into force across the client and serves copies of the stored
 * parts. chat_apply_client_policy passes values to the session, the chat state, the PolicyStore
 * and the event sink in turn, and each of the two store mutexes is held only for its own
 * assignment.
 */
#include "core/chat/client/client_policy_apply.hpp"

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// Returned by value, so both flags come from the same policy even if another is applied right
// after.
PolicyStore::CallPermissions PolicyStore::call_permissions() const {
  std::lock_guard lock(call_mutex_);
  return call_permissions_;
}

std::optional<core::ClientPolicy> PolicyStore::policy() const {
  std::lock_guard lock(policy_mutex_);
  return policy_;
}

void chat_apply_client_policy(CoreClient& client, const core::ClientPolicy& policy) {
  client.session().max_offline_secs.store(policy.max_offline_seconds);
  client.chat().with([&](ChatState& state) { state.read_receipts = policy.read_receipts; });

  PolicyStore& store = client.policy();
  // Video needs both flags: calls=false with video_calls=true gives false, in the store and in the
  // event alike.
  const bool video_calls = policy.calls && policy.video_calls;
  {
    // The block releases the mutex before the sink is called, so a sink that asks for
    // call_permissions() does not deadlock.
    std::lock_guard lock(store.call_mutex_);
    store.call_permissions_ = {policy.calls, video_calls};
  }

  events::Policy announced;
  announced.read_receipts = policy.read_receipts;
  announced.calls = policy.calls;
  announced.video_calls = video_calls;
  announced.delete_window_seconds = policy.delete_window_seconds;
  announced.delete_chats_for_everyone = policy.delete_chats_for_everyone;
  if (policy.desktop_min_version)
    announced.desktop_min_version = policy.desktop_min_version->to_string();
  // With calls off a limit of 8 is announced as 0.
  announced.call_max_participants = policy.calls ? policy.call_max_participants : 0;
  client.sink().notify_on_client_event(std::move(announced));

  {
    std::lock_guard lock(store.policy_mutex_);
    store.policy_ = policy;
  }

  events::DevicePolicy device;
  device.app_lock_required = policy.app_lock;
  device.push_preview_max = policy.push_preview_max;
  device.save_to_device = policy.save_to_device;
  device.screenshots_blocked = policy.screenshots;
  client.sink().notify_on_client_event(std::move(device));

  // The local copy keeps the read-receipts flag.
  client.local_copy_changed = true;
}

}  // namespace zelto::chat
