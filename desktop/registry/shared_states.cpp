/*
 * Keeps one pointer per shared object, all guarded by a single mutex. Registration fills a slot
 * through keep_first and the getters copy it out through read, so a getter returns null before
 * registration and the first registered object afterwards.
 */
#include "desktop/registry/shared_states.hpp"

#include <utility>

namespace zelto::desktop {
namespace {

// A second registration is ignored without a sign to the caller, while a null one leaves the slot
// open for a later value. A rejected value is released after the lock, since parameters outlive
// the function's locals.
template <class T>
void keep_first(std::mutex& mutex, std::shared_ptr<T>& slot, std::shared_ptr<T> value) {
  std::lock_guard lock(mutex);
  if (!slot) slot = std::move(value);
}

// The copy is made while the lock is held, as copying a shared_ptr during a write to it would be a
// data race. The caller then shares ownership and needs no lock to keep the object alive.
template <class T>
std::shared_ptr<T> read(std::mutex& mutex, const std::shared_ptr<T>& slot) {
  std::lock_guard lock(mutex);
  return slot;
}

}  // namespace

void SharedStates::register_core(std::shared_ptr<const Core> core) {
  keep_first(mutex_, core_, std::move(core));
}
void SharedStates::register_shell(std::shared_ptr<Shell> shell) {
  keep_first(mutex_, shell_, std::move(shell));
}
void SharedStates::register_notify(std::shared_ptr<NotifyState> notify) {
  keep_first(mutex_, notify_, std::move(notify));
}
void SharedStates::register_pending_link(std::shared_ptr<PendingLink> pending) {
  keep_first(mutex_, pending_link_, std::move(pending));
}
void SharedStates::register_signup_pending(std::shared_ptr<SignupPending> pending) {
  keep_first(mutex_, signup_pending_, std::move(pending));
}
void SharedStates::register_staging(std::shared_ptr<Staging> staging) {
  keep_first(mutex_, staging_, std::move(staging));
}
void SharedStates::register_call_window(std::shared_ptr<CallWindow> call_window) {
  keep_first(mutex_, call_window_, std::move(call_window));
}

std::shared_ptr<const Core> SharedStates::core() const { return read(mutex_, core_); }
std::shared_ptr<Shell> SharedStates::shell() const { return read(mutex_, shell_); }
std::shared_ptr<NotifyState> SharedStates::notify() const { return read(mutex_, notify_); }
std::shared_ptr<PendingLink> SharedStates::pending_link() const {
  return read(mutex_, pending_link_);
}
std::shared_ptr<SignupPending> SharedStates::signup_pending() const {
  return read(mutex_, signup_pending_);
}
std::shared_ptr<Staging> SharedStates::staging() const { return read(mutex_, staging_); }
std::shared_ptr<CallWindow> SharedStates::call_window() const { return read(mutex_, call_window_); }

bool SharedStates::is_registered(SharedState state) const {
  // The fields are read directly below because the getters would lock the same std::mutex again,
  // which one thread must not do.
  std::lock_guard lock(mutex_);
  switch (state) {
    case SharedState::core:
      return core_ != nullptr;
    case SharedState::shell:
      return shell_ != nullptr;
    case SharedState::staging:
      return staging_ != nullptr;
    case SharedState::signup_pending:
      return signup_pending_ != nullptr;
    case SharedState::notify_state:
      return notify_ != nullptr;
    case SharedState::pending_link:
      return pending_link_ != nullptr;
  }
  return false;
}

}  // namespace zelto::desktop
