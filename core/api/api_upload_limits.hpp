#pragma once
// Refreshing the core's cached upload limits from the server.

#include <optional>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "core/api/api_client.hpp"
#include "core/records/upload_limits.hpp"

namespace zelto::core {

// GET v1/files/limits, completed with upload_limits_merge and stored in `cache`. Without a token
// (nobody signed in) nothing is sent. A 404 means the server gives no limits and is silent; any
// other failure is logged at info with its code. On every failure the cache stays as it was, so
// this never fails towards its caller. The client and token must outlive the operation.
boost::asio::awaitable<void> api_upload_limits(const ApiClient& api,
                                               std::optional<std::string_view> token,
                                               UploadLimitsCache& cache);

}  // namespace zelto::core
