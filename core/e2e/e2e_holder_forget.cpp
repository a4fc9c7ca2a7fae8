#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

void e2e_holder_forget(E2eEngine& engine) {
  engine.open_account.with([](std::optional<OpenAccountKey>& account) { account.reset(); });
  engine.seen_seqs.with([](SeenSeqs& seen) { seen.clear(); });
  engine.inbox_hold_until.with(
      [](std::optional<core::Clock::steady_time>& until) { until.reset(); });
  engine.unshown.with([](UnshownChanges& unshown) { unshown = {}; });
  engine.encrypted_chats.with([](std::set<core::Uuid>& chats) { chats.clear(); });
  // A step that holds a slot keeps its session until it lets go; the next holder drops it.
  engine.new_link.forget();
  engine.old_link.forget();
  engine.link_progress.with([](LinkProgress& progress) { progress = {}; });
  // Asked for first: a task that takes the lock between a failed try and the flag would
  // otherwise keep the state.
  engine.reset_requested = true;
  if (auto held = engine.lock_.try_lock()) {
    engine.slot_.reset();
    engine.reset_requested = false;
  }
}

}  // namespace zelto::e2e
