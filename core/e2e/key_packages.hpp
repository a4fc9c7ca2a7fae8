#pragma once
// This device's key packages at the key service, by which other devices add it to groups, and
// the claim of other people's: POST v1/e2e/key-packages and v1/e2e/key-packages/claim.

#include <cstdint>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/crypto/bytes.hpp"
#include "core/api/api_client.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::e2e {

// A top-up refills when 24 or fewer are free, to 50.
inline constexpr std::uint64_t key_packages_low = 24;
inline constexpr std::uint64_t key_packages_stock = 50;
inline constexpr std::string_view code_key_packages_full = "e2e.key_packages_full";

struct Free {
  std::uint64_t free = 0;  // this device's packages the server holds unclaimed
};

struct ClaimedKeyPackage {
  core::Uuid user_id;
  core::Uuid device_id;
  crypto::Bytes key_package;
};

struct Claimed {
  std::vector<ClaimedKeyPackage> items;
};

core::json::Status read_json(core::json::Reader& r, Free& out);
core::json::Status read_json(core::json::Reader& r, ClaimedKeyPackage& out);
core::json::Status read_json(core::json::Reader& r, Claimed& out);

boost::asio::awaitable<core::CoreResult<Free>> api_e2e_post_key_packages(
    const core::ApiClient& api, std::string_view token, std::vector<crypto::Bytes> key_packages);

// The answer is not checked against the request: it may hold any device, this one included.
boost::asio::awaitable<core::CoreResult<Claimed>> api_e2e_claim_key_packages(
    const core::ApiClient& api, std::string_view token, std::vector<core::Uuid> user_ids,
    std::uint16_t suite);

// Uploads one new package, then refills the stock when the answer says it runs low; a full
// stock ("e2e.key_packages_full") counts as success. The caller holds the engine lock; the suite
// is settled first (see e2e_settle_suite). Packages made before a failed upload stay made.
boost::asio::awaitable<core::CoreResult<void>> e2e_top_up_key_packages(E2eEngine& engine,
                                                                       EngineState& state,
                                                                       std::string_view token);

}  // namespace zelto::e2e
