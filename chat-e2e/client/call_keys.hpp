#pragma once
// The media keys of a call, derived from the MLS group of the call's chat: a base key exported
// from the group's current epoch under the call's id, and from it one key per member device.
// Nothing is stored and the group is not changed; every secret is wiped when dropped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat-e2e/client/e2e_client.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/formats/e2e_result.hpp"
#include "chat-e2e/mls/group/group.hpp"

namespace zelto::chat_e2e {

inline constexpr std::size_t call_key_bytes = 32;

struct CallDeviceKey {
  std::string identity;  // "<user_id>:<device_id>"
  crypto::SecretBytes key;
};

// The keys of every member device of the group, in leaf order, this device's among them.
struct CallKeySet {
  std::uint64_t epoch = 0;
  std::vector<CallDeviceKey> keys;
};

// MLS-Exporter(call base-key label, call id text, 32) of an epoch's exporter secret.
E2eResult<crypto::SecretBytes> call_base_key_from_exporter(crypto::BytesView exporter_secret,
                                                           std::string_view call_id);
// HMAC-SHA256(base key, call sender label | device id text): the device's key.
crypto::SecretBytes call_device_key(crypto::BytesView base_key, std::string_view device_id);
// The keys of the group's current epoch; refused when this device is no longer a member or a
// member's credential identity does not parse.
E2eResult<CallKeySet> call_keys_of_group(const mls::Group& group, std::string_view call_id);

// The keys of the chat's group on this device, none when the chat has no group here. `chat_id`
// and `call_id` are 36-character lower-case UUID texts.
E2eResult<std::optional<CallKeySet>> client_call_keys(E2eClient& client, std::string_view chat_id,
                                                      std::string_view call_id);

}  // namespace zelto::chat_e2e
