#pragma once
// The points between the durable steps of posting a message or a commit, where a crash leaves
// the journal and the group in a state the replay must finish. A test that crashes a process at
// one of them installs a hook; without one, reaching a step does nothing.

#include <cstdint>
#include <string_view>

namespace zelto::e2e {

enum class EngineStep : std::uint8_t {
  commit_journaled,   // a commit or start is in the journal, not yet posted
  commit_accepted,    // the service's acceptance is merged and the commit left the journal
  message_journaled,  // the message's ciphertext is in the journal, not yet posted
  message_answered,   // the service took it and its answer was handled
  message_stored,     // the local copy is in the history; the journal row is still there
  message_done,       // the journal row is gone
};

std::string_view engine_step_name(EngineStep step);

// Called on whatever thread reaches the step, right after the step's transaction; null removes
// it. Meant for tests that stop a process there.
using EngineStepHook = void (*)(EngineStep);
void e2e_set_step_hook(EngineStepHook hook);

void e2e_step_reached(EngineStep step);

}  // namespace zelto::e2e
