#pragma once
// The account's recovery blob at the key service (GET v1/e2e/recovery). The service only keeps
// the bytes; what they hold belongs to recovery.

#include <cstdint>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/crypto/bytes.hpp"
#include "core/api/api_client.hpp"
#include "core/base/error.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::e2e {

inline constexpr std::string_view code_no_recovery = "e2e.no_recovery";

struct Recovery {
  crypto::Bytes blob;
  std::int64_t version = 0;
};

core::json::Status read_json(core::json::Reader& r, Recovery& out);

// Without a stored blob the server's "e2e.no_recovery" comes back unchanged.
boost::asio::awaitable<core::CoreResult<Recovery>> api_e2e_recovery_get(const core::ApiClient& api,
                                                                        std::string_view token);

// PUT v1/e2e/recovery {blob, version 0}, its answer read as a Recovery. The server's
// "e2e.recovery_stale" says it keeps a blob already, which this one does not replace.
boost::asio::awaitable<core::CoreResult<Recovery>> api_e2e_recovery_put(const core::ApiClient& api,
                                                                        std::string_view token,
                                                                        crypto::BytesView blob);

// False exactly for the answer "e2e.no_recovery", whatever its status; any other failure is the
// answer.
boost::asio::awaitable<core::CoreResult<bool>> e2e_recovery_exists(const core::ApiClient& api,
                                                                   std::string_view token);

}  // namespace zelto::e2e
