#pragma once
// The new device opens a link: a link request at the key service, the six-digit code the person
// types on the old device, and the key exchange's first message put on the relay.

#include <memory>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "base/random.hpp"
#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

// What the page shows while the person carries the code over.
struct LinkBegun {
  core::Uuid link_id;
  base::SecretString code;  // six ASCII digits
  std::string expires_at;   // the server's text, as sent
};

// Opens the engine, creates the link, draws the code from `random`, posts the link start and
// stores the new session in `new_link` (dropping any earlier one without telling the server),
// the progress set to zero; run as one authorised call. Errors: the opening's;
// "client.wrong_state" without a token or an open state; the server's and the transport's;
// "client.protocol" for an unreadable link record; "e2e.local" when the code cannot be drawn.
// A failure leaves `new_link` as it was.
boost::asio::awaitable<core::CoreResult<LinkBegun>> e2e_link_begin(
    std::shared_ptr<E2eEngine> engine, base::RandomSource& random);

}  // namespace zelto::e2e
