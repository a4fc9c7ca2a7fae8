#pragma once
// The answer to one request of the local-file scheme, worked out on the async runtime: the
// method, the URL and the core are checked in a fixed order, then the kind's bytes are served
// whole, as the asked range, or (for videos) as one chunk of at most 4 MiB. Every failure is an
// empty answer whose status comes from its error code.

#include <boost/asio/awaitable.hpp>

#include "core/runtime/runtime.hpp"
#include "desktop/file_scheme/scheme_request.hpp"
#include "desktop/file_scheme/scheme_state.hpp"
#include "desktop/file_scheme_rules/file_answer.hpp"
#include "desktop/registry/shared_states.hpp"

namespace zelto::desktop {

// `states`, `runtime` and `state` outlive the task.
boost::asio::awaitable<FileAnswer> files_scheme_answer(const SharedStates& states,
                                                       core::Runtime& runtime,
                                                       FileSchemeState& state,
                                                       FileSchemeRequest request);

}  // namespace zelto::desktop
