#pragma once
// The shell's registry of shared state: what the set-up hook and start-up register and the
// commands take. Each kind is registered once; a second registration keeps the first value.
// Read from any thread.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/account/signup_token_slot.hpp"
#include "desktop/files/staging.hpp"

namespace zelto::desktop {

class CallWindow;
struct Core;
struct Shell;
class NotifyState;
struct PendingLink;
struct SignupPending;

// The kinds of shared state a command may take; the dispatcher checks each is registered.
enum class SharedState { core, shell, staging, signup_pending, notify_state, pending_link };

class SharedStates {
 public:
  void register_core(std::shared_ptr<const Core> core);
  void register_shell(std::shared_ptr<Shell> shell);
  void register_notify(std::shared_ptr<NotifyState> notify);
  void register_pending_link(std::shared_ptr<PendingLink> pending);
  void register_signup_pending(std::shared_ptr<SignupPending> pending);
  void register_staging(std::shared_ptr<Staging> staging);
  void register_call_window(std::shared_ptr<CallWindow> call_window);

  // Null until registered.
  std::shared_ptr<const Core> core() const;
  std::shared_ptr<Shell> shell() const;
  std::shared_ptr<NotifyState> notify() const;
  std::shared_ptr<PendingLink> pending_link() const;
  std::shared_ptr<SignupPending> signup_pending() const;
  std::shared_ptr<Staging> staging() const;
  std::shared_ptr<CallWindow> call_window() const;

  bool is_registered(SharedState state) const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const Core> core_;
  std::shared_ptr<Shell> shell_;
  std::shared_ptr<NotifyState> notify_;
  std::shared_ptr<PendingLink> pending_link_;
  std::shared_ptr<SignupPending> signup_pending_;
  std::shared_ptr<Staging> staging_;
  std::shared_ptr<CallWindow> call_window_;
};

// The contact link the page has not taken yet.
struct PendingLink {
  std::mutex mutex;
  std::optional<std::string> username;
};

// The sign-up token between the e-mailed code and the completion.
struct SignupPending {
  core::SignupTokenSlot token;
};

}  // namespace zelto::desktop
