#pragma once
// The old device approves a new computer's link request with the six-digit code the new
// computer shows: it answers the key-exchange start left in the request's frames and keeps the
// link's session for the steps that follow.

#include <memory>
#include <optional>

#include <boost/asio/awaitable.hpp>

#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

// The account key made sure of first (e2e_link_account_key), then the request looked up (an
// answered one, or one without a frame, is "e2e.link_not_found"), the code read
// ("e2e.link_code_format"), the answer posted and the session put into `old_link` in place of
// any earlier one, with the progress at 0 of 0. A failure leaves the slot and the progress as
// they were; a key taken from the words stays kept. The code and the words are wiped when the
// call ends.
boost::asio::awaitable<core::CoreResult<void>> e2e_link_approve(
    std::shared_ptr<E2eEngine> engine, core::Uuid link_id, base::SecretString code,
    std::optional<base::SecretString> words);

}  // namespace zelto::e2e
