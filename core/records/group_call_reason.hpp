#pragma once
// Why a group call changed, as the group-call events carry it and the client events pass it on.

#include <cstdint>

#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

// `other` stands for any reason a newer server sends, and for none sent.
enum class GroupCallReason : std::uint8_t {
  joined,
  connected,
  left,
  declined,
  ring_ended,
  muted,
  removed,
  other,
};

// A string or the one-key object form; any text the client does not know reads as other.
json::Status read_json(json::Reader& reader, GroupCallReason& reason);
void write_json(json::Writer& writer, GroupCallReason reason);

}  // namespace zelto::core
