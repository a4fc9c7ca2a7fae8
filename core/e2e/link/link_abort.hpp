#pragma once
// The old device stops its link from the page: the session leaves `old_link` and the link
// request is deleted at the key service, which is how the new device learns of it.

#include <memory>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

// Fails only as the engine's opening does, or with "client.wrong_state" without a token. The
// slot is held only to take the session out (a running step is waited for); the deletion runs
// after, its outcome dropped, and the progress stays as the last step left it.
boost::asio::awaitable<core::CoreResult<void>> e2e_link_abort(std::shared_ptr<E2eEngine> engine);

}  // namespace zelto::e2e
