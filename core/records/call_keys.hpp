#pragma once
// The media keys of a call for the page, and the answer of starting or joining a call that
// carries them. Key bytes live in wiping buffers: every copy is overwritten with zeros when it
// is dropped, and a written view wipes its keys at once.

#include <cstdint>
#include <string>
#include <vector>

#include "base/wiping_allocator.hpp"
#include "core/base/uuid.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/call_info.hpp"
#include "core/records/call_records.hpp"

namespace zelto::core {

struct CallKeyEntry {
  std::string identity;  // "<user_id>:<device_id>", the participant's identity in the media room
  base::WipingVector<std::uint8_t> key;

  friend bool operator==(const CallKeyEntry&, const CallKeyEntry&) = default;
};

// All keys of one group epoch; the page installs them into slot `key_index` (epoch mod 16).
struct CallKeys {
  Uuid call_id;
  std::uint64_t epoch = 0;
  std::uint8_t key_index = 0;
  std::vector<CallKeyEntry> keys;

  friend bool operator==(const CallKeys&, const CallKeys&) = default;
};

// What starting or joining a call answers the page: the call, the room ticket without its
// expiry and epoch, and the keys.
struct CallView {
  CallInfo call;
  std::string url;
  base::WipingString token;
  std::string identity;
  CallKeys keys;
};

// Overwrites every key's bytes with zeros in place; the entries stay, empty of secrets.
void call_keys_wipe(CallKeys& keys);

// {"identity":...,"key":...}, the key as standard base64 with padding.
void write_json(json::Writer& writer, const CallKeyEntry& entry);
// call_id, epoch, key_index, keys, in this order.
void call_keys_write(json::Writer& writer, const CallKeys& keys);
inline void write_json(json::Writer& writer, const CallKeys& keys) {
  call_keys_write(writer, keys);
}
// call, url, token, identity, keys, in this order. Writing is the view's last use: its keys are
// wiped before this returns.
void call_view_write(json::Writer& writer, CallView& view);

}  // namespace zelto::core
