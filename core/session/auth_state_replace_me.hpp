#pragma once
// The server's new record of the signed-in person put into the auth state. A record never
// signs anyone in: only signed_in and must_change_password take it.

#include "core/base/error.hpp"
#include "core/records/me.hpp"
#include "core/session/account_session.hpp"
#include "core/session/auth_state.hpp"

namespace zelto::core {

// The caller holds the session lock. must_change_password keeps its `needs_current`. In
// signed_out and needs_code nothing changes and the answer is "client.wrong_state"; otherwise
// a copy of the new state.
CoreResult<AuthState> auth_state_replace_me(SessionState& state, Me me);

}  // namespace zelto::core
