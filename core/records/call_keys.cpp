/*
 * Writes a call's media keys, and the view that carries them, as JSON and wipes the secrets. Each
 * key's temporary base64 text is wiped as soon as its entry has it, the view's own secrets after
 * the whole object is written.
 */
#include "core/records/call_keys.hpp"

#include <string_view>

#include "base/wipe.hpp"
#include "core/base/base64.hpp"

namespace zelto::core {

void call_keys_wipe(CallKeys& keys) {
  for (CallKeyEntry& entry : keys.keys) base::wipe(entry.key.data(), entry.key.size());
}

void write_json(json::Writer& writer, const CallKeyEntry& entry) {
  writer.begin_object();
  writer.field("identity", entry.identity);
  // The encoded key is a copy of the secret, wiped once written.
  std::string encoded = base64_encode(entry.key);
  writer.field("key", std::string_view(encoded));
  base::wipe(encoded.data(), encoded.size());
  writer.end_object();
}

void call_keys_write(json::Writer& writer, const CallKeys& keys) {
  writer.begin_object();
  writer.field("call_id", keys.call_id);
  writer.field("epoch", keys.epoch);
  writer.field("key_index", keys.key_index);
  writer.field("keys", keys.keys);
  writer.end_object();
}

void call_view_write(json::Writer& writer, CallView& view) {
  writer.begin_object();
  writer.field("call", view.call);
  writer.field("url", view.url);
  writer.key("token");
  writer.value(std::string_view(view.token.data(), view.token.size()));
  writer.field("identity", view.identity);
  writer.key("keys");
  call_keys_write(writer, view.keys);
  writer.end_object();
  // Wiped only now, since the writes above read them. The token and the keys keep their lengths
  // but hold zeros, so a second write of the same view would carry no usable secrets.
  call_keys_wipe(view.keys);
  base::wipe(view.token.data(), view.token.size());
}

}  // namespace zelto::core
