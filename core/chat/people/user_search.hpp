#pragma once
// Finding people by name or username for the page's pickers and search box.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/records/user.hpp"

namespace zelto::chat {

inline constexpr std::uint32_t user_search_limit = 20;

// GET v1/users?q=<query without surrounding white space>&limit=20 through the authorised call;
// the users in the server's order. Holds no lock of the chat state.
boost::asio::awaitable<core::CoreResult<std::vector<core::User>>> users_search(CoreClient& client,
                                                                               std::string query);

// The page's answer: a JSON array of the users in their page form.
std::string users_search_answer_json(const std::vector<core::User>& users);

}  // namespace zelto::chat
