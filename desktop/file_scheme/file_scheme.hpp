#pragma once
// Registers the local-file scheme "qz-file" on a web context: secure and CORS-enabled, so the
// page's media elements and scripts may read it. The handler returns at once; each request is
// answered by its own task on the async runtime and finished on the main thread.

#include "core/runtime/runtime.hpp"
#include "desktop/registry/shared_states.hpp"

typedef struct _WebKitWebContext WebKitWebContext;

namespace zelto::desktop {

// `states` and `runtime` outlive the context's requests.
void register_file_scheme(WebKitWebContext* context, const SharedStates& states,
                          core::Runtime& runtime);

}  // namespace zelto::desktop
