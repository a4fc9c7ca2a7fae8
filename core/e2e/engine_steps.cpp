/*
 * Keeps one process-wide hook and calls it, on the reaching thread, with the step reached.
 */
#include "core/e2e/engine_steps.hpp"

#include <atomic>

namespace zelto::e2e {

namespace {

std::atomic<EngineStepHook> step_hook{nullptr};

}  // namespace

std::string_view engine_step_name(EngineStep step) {
  switch (step) {
    case EngineStep::commit_journaled:
      return "commit_journaled";
    case EngineStep::commit_accepted:
      return "commit_accepted";
    case EngineStep::message_journaled:
      return "message_journaled";
    case EngineStep::message_answered:
      return "message_answered";
    case EngineStep::message_stored:
      return "message_stored";
    case EngineStep::message_done:
      return "message_done";
  }
  return "unknown";
}

void e2e_set_step_hook(EngineStepHook hook) { step_hook.store(hook); }

void e2e_step_reached(EngineStep step) {
  // The hook is loaded once and that copy is both tested and called, so removing it from another
  // thread in between cannot cause a null call.
  if (const EngineStepHook hook = step_hook.load()) hook(step);
}

}  // namespace zelto::e2e
