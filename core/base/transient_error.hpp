#pragma once
// Which failures pass: the one rule by which the outbox and the uploads decide to try again.

#include "core/base/error.hpp"

namespace zelto::core {

// A failure after which the same request may be tried again: no connection, a time-out, or an
// answer of 429 or 500 and above unless its code is "conversation.slow_mode" (that wait is the
// person's to see, never a retry's).
bool is_transient(const CoreError& error);

}  // namespace zelto::core
