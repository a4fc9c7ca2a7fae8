#pragma once
// A device as its groups know it: the person's user id and the device's id, both lowercase
// hyphenated UUID texts, written "chat:<user_id>:<device_id>" as the identity of its MLS
// credential. A value is only ever made from two valid ids.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/formats/e2e_result.hpp"

namespace zelto::chat_e2e {

class DeviceIdentity {
 public:
  const std::string& user_id() const { return user_id_; }
  const std::string& device_id() const { return device_id_; }
  bool operator==(const DeviceIdentity&) const = default;

 private:
  friend E2eResult<DeviceIdentity> identity_from_ids(std::string_view user_id,
                                                     std::string_view device_id);
  DeviceIdentity(std::string user_id, std::string device_id)
      : user_id_(std::move(user_id)), device_id_(std::move(device_id)) {}

  std::string user_id_;
  std::string device_id_;
};

// Exactly 36 characters: "-" at 8, 13, 18 and 23, a digit or a lowercase a-f elsewhere.
bool is_lowercase_uuid(std::string_view text);

// Each id exactly 36 characters: "-" at 8, 13, 18 and 23, lowercase hex digits elsewhere. The
// user id is tested first.
E2eResult<DeviceIdentity> identity_from_ids(std::string_view user_id, std::string_view device_id);
std::string identity_to_string(const DeviceIdentity& identity);
// The credential's identity as it arrives, or a stored identity text's bytes.
E2eResult<DeviceIdentity> identity_parse(crypto::BytesView bytes);

// The 16 bytes of a UUID text; more lenient than the identity rule: upper-case digits and
// hyphens anywhere are accepted.
E2eResult<std::array<std::uint8_t, 16>> uuid_to_bytes(std::string_view text);

}  // namespace zelto::chat_e2e
