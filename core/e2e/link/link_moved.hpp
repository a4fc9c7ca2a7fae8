#pragma once
// How far the history move of the new device's link has come, as the last step left it.

#include <memory>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/link_session.hpp"

namespace zelto::e2e {

// The engine opened, then the counts read at once: no token, no request, and `new_link` not
// waited for, so it answers even while a step runs. Errors: the opening's.
boost::asio::awaitable<core::CoreResult<LinkProgress>> e2e_link_moved(
    std::shared_ptr<E2eEngine> engine);

}  // namespace zelto::e2e
