/*
 * Builds the engine, installs it in its session, and sets the shared values of device linking.
 */
#include "core/e2e/e2e_engine.hpp"

#include <utility>

namespace zelto::e2e {

std::optional<EngineState>& EngineGuard::slot() const { return engine_->slot_; }

EngineState* EngineGuard::state() const {
  auto& slot = engine_->slot_;
  return slot ? &*slot : nullptr;
}

// The store and the lock read parts_, not the argument, which has been moved from by then; the
// member order must keep both true.
E2eEngine::E2eEngine(E2eEngineParts parts)
    // The slots are declared before the parts, so they take the executor from the argument.
    : new_link(parts.session->executor()),
      old_link(parts.session->executor()),
      parts_(std::move(parts)),
      store_(parts_.store ? *parts_.store : core::LocalStore(parts_.account_root)),
      lock_(parts_.session->executor()) {}

// Installed only after construction, because the session is handed the shared pointer.
std::shared_ptr<E2eEngine> E2eEngine::create(E2eEngineParts parts) {
  std::shared_ptr<E2eEngine> engine(new E2eEngine(std::move(parts)));
  engine->session().set_e2e_holder(engine);
  return engine;
}

void E2eEngine::forget() { e2e_holder_forget(*this); }

void link_progress_set(E2eEngine& engine, std::uint64_t done, std::uint64_t total) {
  // Both counts change under one lock, so a reader never pairs a new count with an old total.
  engine.link_progress.with([done, total](LinkProgress& progress) { progress = {done, total}; });
}

void link_hold_set(E2eEngine& engine, bool on) {
  std::optional<core::Clock::steady_time> until;
  if (on) until = engine.clock().steady_now() + link_hold_for;
  engine.inbox_hold_until.with(
      [&until](std::optional<core::Clock::steady_time>& held) { held = until; });
}

}  // namespace zelto::e2e
