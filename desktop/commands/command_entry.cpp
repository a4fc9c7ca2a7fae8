/*
 * Maps shared states to the names used in failure texts.
 */
#include "desktop/commands/command_entry.hpp"

namespace zelto::desktop {

std::string_view state_argument_name(SharedState state) {
  switch (state) {
    case SharedState::core:
      return "core";
    case SharedState::shell:
      return "shell";
    case SharedState::staging:
      return "staging";
    case SharedState::signup_pending:
      // `pending_link` gives this same word, so the text alone cannot tell the two states apart.
      return "pending";
    case SharedState::notify_state:
      return "sink";
    case SharedState::pending_link:
      return "pending";
  }
  // Reached just by a value outside the cases above.
  return "state";
}

}  // namespace zelto::desktop
