#pragma once
// Reading this device's inbox and acknowledging what it has stored: GET v1/e2e/inbox?limit=200
// and POST v1/e2e/inbox/ack. The server offers every entry again until it is acknowledged.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/api/api_client.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/inbox_records.hpp"

namespace zelto::e2e {

inline constexpr int inbox_page_limit = 200;

struct InboxAck {
  std::vector<std::pair<core::Uuid, std::int64_t>> items;  // (chat, seq), in page order
  std::vector<core::Uuid> welcomes;
};

boost::asio::awaitable<core::CoreResult<Inbox>> api_e2e_inbox(const core::ApiClient& api,
                                                              std::string_view token);

// {"items":[{"conversation_id","seq"}...],"welcomes":[id...]}, an empty list's key left out;
// nothing is sent when both are empty.
boost::asio::awaitable<core::CoreResult<void>> api_e2e_inbox_ack(const core::ApiClient& api,
                                                                 std::string_view token,
                                                                 InboxAck ack);

}  // namespace zelto::e2e
