#pragma once
// The old device offers a code of its own to a waiting phone, which has posted its link request
// but no start: the code is shown with a QR image of the request and the code for the phone to
// scan, and kept in the link's session until the phone's start comes.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

struct LinkOffer {
  core::Uuid link_id;
  base::SecretString code;  // six digits
  std::string qr;           // "data:image/svg+xml;base64,…"
};

// "tolvana-link:1:", the request's id as lower-case hyphenated text, ":" and the code.
base::SecretString link_offer_qr_content(core::Uuid link_id, std::string_view code);

// The account key made sure of (e2e_link_account_key), then the unanswered request looked up
// ("e2e.link_not_found"); a request holding any frame is "e2e.link_needs_code" (the device shows
// its own code). A fresh code is drawn and the session, keeping it, put into `old_link` in place
// of any earlier one with the progress at 0 of 0; nothing is posted. A QR image that cannot be
// drawn is "client.protocol", the session already kept.
boost::asio::awaitable<core::CoreResult<LinkOffer>> e2e_link_offer(
    std::shared_ptr<E2eEngine> engine, core::Uuid link_id, std::optional<base::SecretString> words);

}  // namespace zelto::e2e
