#pragma once
// The media keys of a call for the page: one frame key per participant identity, all installed
// under one index. Sent to the page by the chat client's `call_keys` event.

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::chat {

struct CallKey {
  std::string identity;  // the participant's identity in the media room
  std::vector<std::uint8_t> key;

  friend bool operator==(const CallKey&, const CallKey&) = default;
};

struct CallKeys {
  core::Uuid call_id;
  std::uint64_t epoch = 0;
  std::uint32_t key_index = 0;
  std::vector<CallKey> keys;

  friend bool operator==(const CallKeys&, const CallKeys&) = default;
};

// {"identity":...,"key":...}, the key as standard base64 with padding.
void write_json(core::json::Writer& writer, const CallKey& key);
// call_id, epoch, key_index, keys, in this order.
void write_json(core::json::Writer& writer, const CallKeys& keys);

}  // namespace zelto::chat
