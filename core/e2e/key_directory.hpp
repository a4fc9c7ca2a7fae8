#pragma once
// A person's entry in the key service's directory: the account key shared by their devices and
// each device's signature key with the account key's certificate over it. GET
// v1/e2e/users/{id}/devices.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/crypto/bytes.hpp"
#include "core/api/api_client.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::e2e {

struct AccountKeyInfo {
  core::Uuid id;
  crypto::Bytes public_key;  // only 32 bytes are usable
};

struct Device {
  core::Uuid device_id;
  core::Uuid user_id;  // not consulted when the entry is learned
  std::uint16_t suite = 0;
  crypto::Bytes signature_key;
  crypto::Bytes certificate;
};

struct Directory {
  core::Uuid user_id;
  std::optional<AccountKeyInfo> account_key;  // none while the person has not set up encryption
  std::vector<Device> devices;
  std::vector<Device> revoked_devices;  // absent: empty
};

core::json::Status read_json(core::json::Reader& r, AccountKeyInfo& out);
core::json::Status read_json(core::json::Reader& r, Device& out);
core::json::Status read_json(core::json::Reader& r, Directory& out);

boost::asio::awaitable<core::CoreResult<Directory>> api_e2e_user_devices(const core::ApiClient& api,
                                                                         std::string_view token,
                                                                         core::Uuid user_id);

}  // namespace zelto::e2e
