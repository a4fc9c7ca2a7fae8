#include "core/chat/calls/call_keys.hpp"

#include "core/base/base64.hpp"

namespace zelto::chat {

void write_json(core::json::Writer& writer, const CallKey& key) {
  writer.begin_object();
  writer.field("identity", key.identity);
  writer.field("key", core::base64_encode(key.key));
  writer.end_object();
}

void write_json(core::json::Writer& writer, const CallKeys& keys) {
  writer.begin_object();
  writer.field("call_id", keys.call_id);
  writer.field("epoch", keys.epoch);
  writer.field("key_index", keys.key_index);
  writer.field("keys", keys.keys);
  writer.end_object();
}

}  // namespace zelto::chat
