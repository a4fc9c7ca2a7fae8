#pragma once
// The key service's configuration, GET v1/e2e/config: which chats it encrypts and the MLS
// cipher suite new identities, key packages and groups use.

#include <cstdint>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "core/api/api_client.hpp"
#include "core/base/error.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::e2e {

enum class EncryptMode : std::uint8_t { off, dms, all };

struct Config {
  EncryptMode mode = EncryptMode::off;
  std::uint16_t suite = 0;  // 1: the classic suite; any other value: suite 16
  std::int64_t max_group_devices = 0;
  bool required = false;
};

// A mode other than "off", "dms" and "all" does not read.
core::json::Status read_json(core::json::Reader& r, Config& out);

boost::asio::awaitable<core::CoreResult<Config>> api_e2e_config(const core::ApiClient& api,
                                                                std::string_view token);

// The client is classic (suite 1) only for a configuration of suite 1.
inline bool config_classic(const Config& config) { return config.suite == 1; }

}  // namespace zelto::e2e
