#pragma once
// The new device receives the account key from the old one: checked against the key the
// service lists for the person, this device registered under it, the key kept, and its key
// packages topped up.

#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/formats/account_key.hpp"
#include "core/base/error.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/link_session.hpp"

namespace zelto::e2e {

// Under the engine lock. `has_key` is set once the key is stored; a top-up that fails then is
// only logged ("key packages not topped up"): the top-up after the next hello makes up for it,
// and the link goes on with a usable device. The inbox hold is set once this device is
// registered. Errors: "client.wrong_state" without an open state; the directory's request;
// "e2e.no_recovery" when it lists no account key; "e2e.link_broken" when it lists another;
// registering and storing (see e2e_keep_account_key).
boost::asio::awaitable<core::CoreResult<void>> e2e_link_take_account_key(
    NewLinkSession& session, E2eEngine& engine, std::string_view token,
    const chat_e2e::AccountKey& key);

}  // namespace zelto::e2e
