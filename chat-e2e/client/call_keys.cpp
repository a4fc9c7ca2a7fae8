/*
 * Goes from a chat id to its bound group, loads that group, exports one base key for the call and
 * runs an HMAC over it for each member device. An error at any step ends the whole derivation, so
 * no partial key set is returned.
 */
#include "chat-e2e/client/call_keys.hpp"

#include <utility>

#include "chat-e2e/client/call_labels.hpp"
#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/device_identity.hpp"
#include "chat-e2e/crypto/hkdf.hpp"
#include "chat-e2e/mls/key_schedule/key_schedule.hpp"

namespace zelto::chat_e2e {

// Starts from a raw exporter secret instead of a group. Label, context and length must stay equal
// to those in call_keys_of_group, or the two derive different base keys.
E2eResult<crypto::SecretBytes> call_base_key_from_exporter(crypto::BytesView exporter_secret,
                                                           std::string_view call_id) {
  auto exported = mls::mls_exporter(exporter_secret, call_base_key_label,
                                    crypto::label_bytes(call_id), call_key_bytes);
  if (!exported.ok()) return fail(E2eError::mls_failure(exported.error().text));
  return std::move(exported).value();
}

crypto::SecretBytes call_device_key(crypto::BytesView base_key, std::string_view device_id) {
  // The label has a fixed 17 bytes, so the device id starts at byte 17 without a separator. The
  // user id is no part of this message; it appears only in the identity text.
  crypto::Bytes message(call_sender_label.begin(), call_sender_label.end());
  message.insert(message.end(), device_id.begin(), device_id.end());
  return crypto::hmac_sha256(base_key, message);
}

E2eResult<CallKeySet> call_keys_of_group(const mls::Group& group, std::string_view call_id) {
  CallKeySet set;
  set.epoch = group.epoch();
  // The exporter's own output lives in a wiping buffer, so every exit wipes the base key.
  auto base_key =
      group.export_secret(call_base_key_label, crypto::label_bytes(call_id), call_key_bytes);
  if (!base_key.ok()) return fail(E2eError::mls_failure(base_key.error().text));
  for (const std::uint32_t leaf : group.members()) {
    ZELTO_TRY(auto identity, identity_parse(group.tree().leaf(leaf)->credential.identity));
    set.keys.push_back(CallDeviceKey{identity.user_id() + ":" + identity.device_id(),
                                     call_device_key(base_key.value(), identity.device_id())});
  }
  return set;
}

E2eResult<std::optional<CallKeySet>> client_call_keys(E2eClient& client, std::string_view chat_id,
                                                      std::string_view call_id) {
  ZELTO_TRY(auto group_id, client_group_of_chat(client, chat_id));
  // A chat without a group is an empty success, whereas a bound group missing from storage is an
  // error from the load below.
  if (!group_id) return std::optional<CallKeySet>();
  ZELTO_TRY(auto group, client_load_group(client, *group_id));
  ZELTO_TRY(auto keys, call_keys_of_group(group, call_id));
  return std::optional<CallKeySet>(std::move(keys));
}

}  // namespace zelto::chat_e2e
