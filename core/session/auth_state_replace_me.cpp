#include "core/session/auth_state_replace_me.hpp"

#include <utility>

namespace zelto::core {

CoreResult<AuthState> auth_state_replace_me(SessionState& state, Me me) {
  if (auto* forced = std::get_if<AuthState::MustChangePassword>(&state.auth.value)) {
    forced->me = std::move(me);
  } else if (auto* signed_in = std::get_if<AuthState::SignedIn>(&state.auth.value)) {
    signed_in->me = std::move(me);
  } else {
    return fail(CoreError::wrong_state());
  }
  return state.auth;
}

}  // namespace zelto::core
